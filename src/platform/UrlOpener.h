#pragma once

#include <QUrl>

namespace ekyc {

// Opens web addresses outside the module (the system browser on a desktop). Tests install a fake.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // Whether some application can open the address.
    virtual bool canLaunch(const QUrl &url) = 0;
    // False when opening failed.
    virtual bool launch(const QUrl &url) = 0;

    static UrlOpener &current();
    // Installs `opener` (nullptr: the system's) and returns the previous one.
    static UrlOpener *setCurrent(UrlOpener *opener);
};

} // namespace ekyc
