#pragma once

#include <QImage>
#include <QString>

namespace ekyc {

// The ID photo of one upload, as a JPEG in a folder of its own in the module's temporary folder, so
// that no other upload replaces or removes it. The file goes with this object, whichever way the
// upload ends, unless it was handed over to someone who reads it later.
class UploadPicture
{
public:
    // Writes `image` as `fileName`; throws std::runtime_error when it cannot be encoded or written.
    UploadPicture(const QImage &image, const QString &fileName);
    ~UploadPicture();
    UploadPicture(const UploadPicture &) = delete;
    UploadPicture &operator=(const UploadPicture &) = delete;

    const QString &path() const { return m_path; }
    // Removes the file now, unless it was handed over.
    void remove();
    // The file now belongs to whoever was given its path: it stays.
    void handOver() { m_handedOver = true; }

private:
    QString m_path;
    bool m_handedOver = false;
};

} // namespace ekyc
