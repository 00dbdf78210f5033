/*
 * Builds a multipart/form-data body holding one file part: a random boundary, then the part's
 * headers and content between an opening and a closing delimiter, all in one byte array that the
 * request sends as is.
 */
#include "api/MultipartBody.h"

#include "api/ApiErrors.h"

#include <QFile>
#include <QRandomGenerator>

namespace ekyc {

namespace {

// 128 random bits: the boundary cannot turn up inside the file.
QByteArray randomBoundary()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // Sixteen random bytes become 32 hex digits after the "ekyc-" prefix.
    return "ekyc-" + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

// Quoted parameter values keep their quotes and line breaks out, as browsers do.
QByteArray quotedParameter(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    // For example a file name a"b.jpeg is written as "a%22b.jpeg", so it cannot end the quoted
    // value or the header line.
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

} // namespace

MultipartBody::MultipartBody(const QByteArray &field, const QString &fileName, const QByteArray &partType,
                             const QByteArray &content)
    : m_boundary(randomBoundary())
{
    m_bytes = "--" + m_boundary + "\r\n"
            + "Content-Disposition: form-data; name=" + quotedParameter(QString::fromUtf8(field))
            + "; filename=" + quotedParameter(fileName) + "\r\n"
            + "Content-Type: " + partType + "\r\n"
            + "\r\n" + content + "\r\n"
            + "--" + m_boundary + "--\r\n";
}

MultipartBody MultipartBody::fromFile(const QByteArray &field, const QString &fileName, const QByteArray &partType,
                                      const QString &path)
{
    QFile file(path);
    // No body exists unless the whole file was read; a path that cannot be opened throws before
    // any request is built.
    if (!file.open(QIODevice::ReadOnly))
        throw NetworkError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return MultipartBody(field, fileName, partType, file.readAll());
}

QByteArray MultipartBody::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

} // namespace ekyc
