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
// bottom; a tap outside its tap area closes it and still reaches what lies beneath, a drag down
// closes it, navigator pops never touch it) and, above them, the loading overlay, which takes every tap.
// Hidden, and so never in the way, while empty.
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

    LoadingOverlay *loading_;
    QList<std::shared_ptr<ToastHandle::Entry>> toasts_;
};

} // namespace ekyc
