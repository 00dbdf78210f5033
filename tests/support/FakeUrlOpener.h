#pragma once

#include "platform/UrlOpener.h"

#include <QList>
#include <QUrl>

namespace ekyc::test {

// Opens nothing: answers `accepts` when asked whether an address can be opened, and remembers what
// it was asked about and what it was told to open.
class FakeUrlOpener final : public UrlOpener
{
public:
    bool accepts = true;
    QList<QUrl> asked;
    QList<QUrl> launched;

    bool canLaunch(const QUrl &url) override
    {
        asked << url;
        return accepts;
    }
    bool launch(const QUrl &url) override
    {
        launched << url;
        return true;
    }
};

} // namespace ekyc::test
