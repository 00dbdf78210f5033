#pragma once

#include "platform/LoadingOverlay.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ekyc {

class ModalBarrier;
class OverlayLayer;

// Refers to one toast; copies refer to the same toast.
class ToastHandle
{
public:
    ToastHandle() = default;
    bool isOpen() const;
    // Closes this toast only; does nothing once it is closed.
    void close() const;

private:
    friend class OverlayLayer;
    struct Entry
    {
        QPointer<OverlayLayer> layer;
        QPointer<ModalBarrier> barrier;
        QPointer<QWidget> tapArea;
        std::function<void()> onClosed;
        bool open = true;
    };
    explicit ToastHandle(std::shared_ptr<Entry> entry)
        : entry_(std::move(entry))
    {
    }
    std::shared_ptr<Entry> entry_;
};

// Sits above the navigator and shows what lives outside the route stack: toasts (a sheet at the
// bottom; a tap outside its tap area closes it and still reaches what lies beneath, a tap on its tap
// area closes that toast alone and goes no further, a drag down closes it, navigator pops never touch
// it) and, above them, the loading overlay, which takes every tap. Hidden, and so never in the way,
// while empty.
class OverlayLayer : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayLayer(QWidget *parent = nullptr);

    // Takes ownership of `content`. `onClosed` runs once, whatever closes the toast. Only `tapArea`,
    // a widget inside `content` (the whole content when none), takes taps.
    ToastHandle showToast(QWidget *content, std::function<void()> onClosed = {}, QWidget *tapArea = nullptr);
    int toastCount() const;
    // Closes the toast shown last; false when none is shown.
    bool closeNewestToast();

    LoadingOverlay &loading() { return *loading_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ToastHandle;
    void closeToast(ToastHandle::Entry &entry);
    void updateVisibility();
    void updateTapArea();
    // In this layer's coordinates; empty once the tap area is gone.
    QRect tapRect(const ToastHandle::Entry &entry) const;
    // The toast shown on top at `pos` (this layer's coordinates), if any.
    std::shared_ptr<ToastHandle::Entry> toastAt(QPoint pos) const;
    // Sees the presses and releases on the toasts: a tap closes the toast it landed on.
    void watchTapOnToast(QEvent *event);

    LoadingOverlay *loading_;
    QList<std::shared_ptr<ToastHandle::Entry>> toasts_;
    // The toast whose tap area a press landed on, and where: its release there makes a tap.
    std::weak_ptr<ToastHandle::Entry> pressedToast_;
    QPoint pressedAt_;
};

} // namespace ekyc
