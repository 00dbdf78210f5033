#include "capture/UploadFile.h"

#include "platform/TemporaryDirectory.h"

namespace ekyc {

UploadFile::UploadFile(QString path)
    : m_path(std::move(path))
{
}

UploadFile::~UploadFile()
{
    remove();
}

void UploadFile::remove()
{
    if (m_handedOver || m_path.isEmpty())
        return;
    TemporaryDirectory::removeFile(m_path);
    m_path.clear();
}

void endWhenAbandoned(const NewestUpload::Ticket &upload, const RequestAbort &request,
                      const std::shared_ptr<UploadFile> &file)
{
    // The upload's own end deletes the file too, or hands it over: then this finds nothing to do.
    upload.onAbandon([request, file = std::weak_ptr<UploadFile>(file)] {
        request.abort();
        if (const auto kept = file.lock())
            kept->remove();
    });
}

} // namespace ekyc
