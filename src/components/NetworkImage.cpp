#include "components/NetworkImage.h"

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

} // namespace

void NetworkImage::load(const QUrl &url, QObject *receiver, std::function<void(const QImage &)> done)
{
    if (const auto it = cache().constFind(url); it != cache().constEnd()) {
        done(*it);
        return;
    }
    QNetworkReply *reply = manager()->get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QObject::connect(reply, &QNetworkReply::finished, receiver, [reply, url, done = std::move(done)] {
        QImage image;
        if (reply->error() == QNetworkReply::NoError) {
            QImageReader reader(reply);
            reader.setAutoTransform(true);
            image = reader.read();
        }
        if (!image.isNull())
            cache().insert(url, image);
        done(image);
    });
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
