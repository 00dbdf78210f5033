#pragma once

#include <QImage>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QObject;

namespace ekyc {

// Images loaded over HTTP(S) in the background and kept for the module's life, like a
// platform's network image cache. Failed loads are not kept, so a later build tries again.
class NetworkImage
{
public:
    // `done` runs on the UI thread with the image, or a null image when the load failed; it is not
    // run when `receiver` is gone by then.
    static void load(const QUrl &url, QObject *receiver, std::function<void(const QImage &)> done);

    // The module's network access; tests put a fake in. Null restores the default.
    static void setNetworkAccessManager(QNetworkAccessManager *manager);
    static void clearCache();
};

} // namespace ekyc
