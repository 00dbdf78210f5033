#include "components/NetworkImage.h"

#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace ekyc {

namespace {

QPointer<QNetworkAccessManager> &injected()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

QNetworkAccessManager *manager()
{
    if (injected())
        return injected();
    static QPointer<QNetworkAccessManager> own;
    if (!own)
        own = new QNetworkAccessManager(QCoreApplication::instance());
    return own;
}

QHash<QUrl, QImage> &cache()
{
    static QHash<QUrl, QImage> images;
    return images;
}

// A load asked for while the same picture is on its way waits for that one instead of sending a
// second request: a screen that rebuilds before the picture arrives asks again.
struct Waiter
{
    QPointer<QObject> receiver;
    std::function<void(const QImage &)> done;
};

struct Underway
{
    QNetworkReply *reply = nullptr;
    QList<Waiter> waiters;
};

QHash<QUrl, Underway> &underway()
{
    static QHash<QUrl, Underway> loads;
    return loads;
}

QImage decoded(QIODevice *device)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    return reader.read();
}

// Hands the picture (null when the load failed) to every load that waited for it.
void finish(const QUrl &url, const QImage &image)
{
    if (!image.isNull())
        cache().insert(url, image);
    const QList<Waiter> waiters = underway().take(url).waiters;
    for (const Waiter &waiter : waiters) {
        if (waiter.receiver)
            runHandler(waiter.receiver, [&] { waiter.done(image); });
    }
}

QCoro::Task<> fetched(QUrl url, NetworkImage::Fetch fetch)
{
    QByteArray bytes;
    try {
        auto fetching = fetch(url);
        bytes = co_await std::move(fetching);
    } catch (const std::exception &error) {
        Console::print(QStringLiteral("Picture not loaded: ") + QString::fromUtf8(error.what()));
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    finish(url, bytes.isEmpty() ? QImage() : decoded(&buffer));
}

} // namespace

void NetworkImage::load(const QUrl &url, QObject *receiver, std::function<void(const QImage &)> done, Fetch fetch)
{
    if (const auto it = cache().constFind(url); it != cache().constEnd()) {
        done(*it);
        return;
    }
    if (const auto it = underway().find(url); it != underway().end()) {
        it->waiters.append({receiver, std::move(done)});
        return;
    }
    if (fetch) {
        underway().insert(url, {nullptr, {{receiver, std::move(done)}}});
        fireAndForget(fetched(url, std::move(fetch)));
        return;
    }
    QNetworkReply *reply = manager()->get(QNetworkRequest(url));
    underway().insert(url, {reply, {{receiver, std::move(done)}}});
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // A reply destroyed unfinished (its network access went away) must not hold later loads up.
    QObject::connect(reply, &QObject::destroyed, [reply, url] {
        if (const auto it = underway().find(url); it != underway().end() && it->reply == reply)
            underway().erase(it);
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, url] { finish(url, reply->error() == QNetworkReply::NoError ? decoded(reply) : QImage()); });
}

void NetworkImage::setNetworkAccessManager(QNetworkAccessManager *manager)
{
    injected() = manager;
}

void NetworkImage::clearCache()
{
    cache().clear();
}

} // namespace ekyc
