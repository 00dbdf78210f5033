#pragma once

#include "api/HttpClient.h"
#include "capture/NewestUpload.h"

#include <QString>

#include <memory>

namespace ekyc {

// The file one upload sends. It goes with this object, whichever way the upload ends, unless it was
// handed over to someone who reads it later.
class UploadFile
{
public:
    explicit UploadFile(QString path);
    ~UploadFile();
    UploadFile(const UploadFile &) = delete;
    UploadFile &operator=(const UploadFile &) = delete;

    const QString &path() const { return m_path; }
    // Removes the file now, unless it was handed over.
    void remove();
    // The file now belongs to whoever was given its path: it stays.
    void handOver() { m_handedOver = true; }

private:
    QString m_path;
    bool m_handedOver = false;
};

// Once `upload` is abandoned nothing of it stays: `request`'s connection is closed and `file` is
// deleted at once, not when a late answer comes (some services never answer).
void endWhenAbandoned(const NewestUpload::Ticket &upload, const RequestAbort &request,
                      const std::shared_ptr<UploadFile> &file);

} // namespace ekyc
