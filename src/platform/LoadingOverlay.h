#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace ekyc {

// Covers the whole module with a progress indicator while shown: it takes every tap and key,
// the back action included. show() / hide() as for any widget.
class LoadingOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingOverlay(QWidget *parent = nullptr);

    bool isShowing() const { return showing_; }
    void setVisible(bool visible) override;

signals:
    void showingChanged(bool showing);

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
