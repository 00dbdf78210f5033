#pragma once

#include <QPointer>
#include <QWidget>

namespace ekyc {

class CameraController;

// The camera's live picture: the controller's newest preview image, upright, scaled to cover the
// whole widget and centred (the excess cut off on one axis). Black while there is no picture.
class CameraPreview : public QWidget
{
    Q_OBJECT
public:
    explicit CameraPreview(CameraController *controller, QWidget *parent = nullptr);

    CameraController *controller() const { return controller_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CameraController> controller_;
};

} // namespace ekyc
