#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace ekyc {

// Covers the whole module with a progress indicator while shown: it takes every tap and key,
// the back action included. show() / hide() as for any widget. Hidden again, it gives the focus back
// to what had it before, when that is still shown.
class LoadingOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingOverlay(QWidget *parent = nullptr);

    bool isShowing() const { return showing_; }
    void setVisible(bool visible) override;

signals:
    void showingChanged(bool showing);
    // Hidden again with the focus while what had it before is gone or hidden (its page left): the
    // focus is the owner's to place.
    void focusToPlace();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool showing_ = false;
    QVariantAnimation *spin_;
    QPointer<QWidget> focusBefore_;
};

} // namespace ekyc
