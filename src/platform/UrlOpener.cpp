/*
 * Uses the installed UrlOpener if there is one, and otherwise a built-in one that accepts only
 * valid http and https addresses and hands them to QDesktopServices. The installed pointer is not
 * owned, and setCurrent swaps it.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace ekyc {

namespace {

class SystemUrlOpener final : public UrlOpener
{
public:
    bool canLaunch(const QUrl &url) override
    {
        return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http");
    }
    bool launch(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

UrlOpener *&installed()
{
    static UrlOpener *opener = nullptr;
    return opener;
}

} // namespace

UrlOpener &UrlOpener::current()
{
    static SystemUrlOpener system;
    return installed() ? *installed() : system;
}

UrlOpener *UrlOpener::setCurrent(UrlOpener *opener)
{
    return std::exchange(installed(), opener);
}

} // namespace ekyc
