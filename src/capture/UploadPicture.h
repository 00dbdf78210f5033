#pragma once

#include "capture/UploadFile.h"

#include <QImage>
#include <QString>

namespace ekyc {

// The ID photo of one upload, as a JPEG in a folder of its own in the module's temporary folder, so
// that no other upload replaces or removes it.
class UploadPicture : public UploadFile
{
public:
    // Writes `image` as `fileName`; throws std::runtime_error when it cannot be encoded or written.
    UploadPicture(const QImage &image, const QString &fileName);
};

} // namespace ekyc
