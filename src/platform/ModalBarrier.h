#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace ekyc {

struct ModalOptions
{
    QColor barrierColor = QColor(0, 0, 0, 0x8A);
    bool barrierDismissible = true;
    // What the system back key does while this is on top; none: it closes.
    std::function<void()> onSystemBack;
};

// Full-size layer that holds a dialog or a bottom sheet above what lies below it. It takes every
// tap: one outside the content asks to dismiss (when dismissible) and never reaches the widgets
// underneath; a bottom sheet dragged down by half its height asks to dismiss too.
class ModalBarrier : public QWidget
{
    Q_OBJECT
public:
    enum Placement { Center, Bottom };

    ModalBarrier(QWidget *content, Placement placement, const ModalOptions &options, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }
    // Where the content sits while it is not dragged.
    QRect contentRect() const;

signals:
    void dismissRequested();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void placeContent();

    QPointer<QWidget> content_;
    Placement placement_;
    ModalOptions options_;
    std::optional<int> dragStartY_;
};

} // namespace ekyc
