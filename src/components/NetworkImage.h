#pragma once

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>

class QNetworkAccessManager;
class QObject;

namespace ekyc {

// Images loaded over HTTP(S) in the background and kept for the module's life, like a
// platform's network image cache. Failed loads are not kept, so a later build tries again.
class NetworkImage
{
public:
    // Fetches a picture's bytes through a client of its own (the bank's, which prints its
    // exchanges): the body of an answer that carries the picture, or nothing.
    using Fetch = std::function<QCoro::Task<QByteArray>(QUrl)>;

    // `done` runs on the UI thread with the image, or a null image when the load failed; it is not
    // run when `receiver` is gone by then. Without `fetch` the picture is asked for plainly.
    static void load(const QUrl &url, QObject *receiver, std::function<void(const QImage &)> done, Fetch fetch = {});

    // The module's network access; tests put a fake in. Null restores the default.
    static void setNetworkAccessManager(QNetworkAccessManager *manager);
    static void clearCache();
};

} // namespace ekyc
