#pragma once

#include <QByteArray>
#include <QString>

namespace ekyc {

// A multipart/form-data body (RFC 7578) with one file part and our own boundary. Setting a bare
// "multipart/form-data" content type would send no boundary, so the request takes contentType().
class MultipartBody
{
public:
    MultipartBody(const QByteArray &field, const QString &fileName, const QByteArray &partType, const QByteArray &content);

    // The whole file is read into memory; NetworkError when it cannot be read.
    static MultipartBody fromFile(const QByteArray &field, const QString &fileName, const QByteArray &partType,
                                  const QString &path);

    QByteArray contentType() const;
    const QByteArray &bytes() const { return m_bytes; }
    const QByteArray &boundary() const { return m_boundary; }

private:
    QByteArray m_boundary;
    QByteArray m_bytes;
};

} // namespace ekyc
