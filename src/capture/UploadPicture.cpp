/*
 * Encodes the image as JPEG before any file exists, then writes it with writeNewFile and hands the
 * path to UploadFile.
 */
#include "capture/UploadPicture.h"

#include "capture/CaptureOutput.h"
#include "platform/TemporaryDirectory.h"

namespace ekyc {

UploadPicture::UploadPicture(const QImage &image, const QString &fileName)
    : UploadFile(TemporaryDirectory::writeNewFile(fileName, CaptureOutput::jpeg(image, fileName)))
{
}

} // namespace ekyc
