/*
 * Paints the controller's current preview image over black, scaled to cover the widget and
 * centred, and repaints whenever the controller announces a new image or is destroyed.
 */
#include "platform/camera/CameraPreview.h"

#include "platform/camera/CameraController.h"

#include <QPainter>

namespace ekyc {

CameraPreview::CameraPreview(CameraController *controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (controller) {
        connect(controller, &CameraController::previewImageChanged, this, qOverload<>(&QWidget::update));
        connect(controller, &QObject::destroyed, this, qOverload<>(&QWidget::update));
    }
}

void CameraPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!controller_ || controller_->previewImage().isNull())
        return;
    const QImage &image = controller_->previewImage();
    // E.g. a 480x640 image in a 400x400 widget scales to 400x533, so the target starts at y = -66
    // and the overflow is clipped.
    const QSize covering = image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - covering.width()) / 2, (height() - covering.height()) / 2), covering);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

} // namespace ekyc
