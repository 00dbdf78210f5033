#include "capture/UploadPicture.h"

#include "capture/CaptureOutput.h"
#include "platform/TemporaryDirectory.h"

namespace ekyc {

UploadPicture::UploadPicture(const QImage &image, const QString &fileName)
    : m_path(TemporaryDirectory::writeNewFile(fileName, CaptureOutput::jpeg(image, fileName)))
{
}

UploadPicture::~UploadPicture()
{
    remove();
}

void UploadPicture::remove()
{
    if (m_handedOver || m_path.isEmpty())
        return;
    TemporaryDirectory::removeFile(m_path);
    m_path.clear();
}

} // namespace ekyc
