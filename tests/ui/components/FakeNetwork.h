/*
 * Keeps network requests inside the process. FakeNetwork counts each request and answers it with a
 * FakeReply that carries the body registered for that exact URL, or a refused connection when no
 * body is registered. The reply gives its result on the next turn of the event loop, so callers
 * see the usual asynchronous readyRead followed by finished.
 */
#pragma once

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <optional>

namespace ekyc::test {

// Answers every request later with the body given for its URL, or a connection failure.
class FakeReply : public QNetworkReply
{
public:
    FakeReply(const QNetworkRequest &request, std::optional<QByteArray> body, QObject *parent)
        : QNetworkReply(parent)
        , m_body(body.value_or(QByteArray()))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly);
        // A zero-delay timer sends the signals only after the caller has connected to the returned
        // reply; whether a body was given is captured up front.
        QTimer::singleShot(0, this, [this, failed = !body] {
            if (failed)
                setError(ConnectionRefusedError, QStringLiteral("refused"));
            else
                setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
            emit readyRead();
            emit finished();
        });
    }
    void abort() override {}
    // Counts the unread bytes of the body plus whatever QIODevice has already buffered.
    qint64 bytesAvailable() const override { return m_body.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Copies at most the remaining bytes, so a read at the end returns 0.
        const qint64 n = std::min(max, qint64(m_body.size()) - m_pos);
        memcpy(data, m_body.constData() + m_pos, n);
        m_pos += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_pos = 0;
};

class FakeNetwork : public QNetworkAccessManager
{
public:
    QHash<QUrl, QByteArray> bodies;
    int requests = 0;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        ++requests;
        const auto it = bodies.constFind(request.url());
        // Matches on the exact QUrl, so a URL that differs in any part gets a refused connection.
        return new FakeReply(request, it == bodies.constEnd() ? std::nullopt : std::optional(*it), this);
    }
};

// Encodes a solid-colour image as PNG bytes, for use as a reply body.
inline QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace ekyc::test
