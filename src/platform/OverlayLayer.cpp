#include "platform/OverlayLayer.h"

#include "platform/FireAndForget.h"
#include "platform/ModalBarrier.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

namespace ekyc {

bool ToastHandle::isOpen() const
{
    return entry_ && entry_->open;
}

void ToastHandle::close() const
{
    if (isOpen() && entry_->layer)
        entry_->layer->closeToast(*entry_);
}

OverlayLayer::OverlayLayer(QWidget *parent)
    : QWidget(parent)
    , loading_(new LoadingOverlay(this))
{
    connect(loading_, &LoadingOverlay::showingChanged, this, &OverlayLayer::updateVisibility);
    QWidget::setVisible(false);
}

ToastHandle OverlayLayer::showToast(QWidget *content, std::function<void()> onClosed, QWidget *tapArea)
{
    auto entry = std::make_shared<ToastHandle::Entry>();
    // Taps are this layer's to judge (watchTapOnToast, eventFilter): the barrier only holds the sheet
    // and lets it be dragged away.
    auto *barrier = new ModalBarrier(content, ModalBarrier::Bottom, {Qt::transparent, false}, this);
    entry->layer = this;
    entry->barrier = barrier;
    entry->tapArea = tapArea ? tapArea : content;
    entry->onClosed = std::move(onClosed);
    toasts_ << entry;
    connect(barrier, &ModalBarrier::dismissRequested, this, guardedHandler(this, [this, weak = std::weak_ptr(entry)] {
        if (auto e = weak.lock(); e && e->open)
            closeToast(*e);
    }));

    barrier->setGeometry(rect());
    barrier->show();
    loading_->raise();
    updateVisibility();
    return ToastHandle(entry);
}

void OverlayLayer::closeToast(ToastHandle::Entry &entry)
{
    entry.open = false;
    if (entry.barrier) {
        entry.barrier->hide();
        entry.barrier->deleteLater();
    }
    toasts_.removeIf([&entry](const auto &e) { return e.get() == &entry; });
    updateVisibility();
    if (auto onClosed = std::exchange(entry.onClosed, {}))
        onClosed();
}

int OverlayLayer::toastCount() const
{
    return int(toasts_.size());
}

bool OverlayLayer::closeNewestToast()
{
    if (toasts_.isEmpty())
        return false;
    // Kept alive until it has closed: the list may hold its only reference.
    const std::shared_ptr<ToastHandle::Entry> newest = toasts_.last();
    closeToast(*newest);
    return true;
}

void OverlayLayer::updateVisibility()
{
    updateTapArea();
    // Taps beside the toasts do not come here: they are watched on their way, and so are the
    // moves of the tap areas.
    if (toasts_.isEmpty())
        qApp->removeEventFilter(this);
    else
        qApp->installEventFilter(this);
    const bool needed = !toasts_.isEmpty() || loading_->isShowing();
    if (needed == !isHidden())
        return;
    setVisible(needed);
    if (needed)
        raise();
}

void OverlayLayer::resizeEvent(QResizeEvent *)
{
    for (QObject *child : children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            widget->setGeometry(rect());
    }
    updateTapArea();
}

// A toast is no dialog: a tap beside what it shows goes to what lies beneath (a dialog's button, the
// record button under its transparent margins) and is not lost on closing the toast. Only the
// loading overlay takes every tap.
void OverlayLayer::updateTapArea()
{
    if (loading_->isShowing()) {
        clearMask();
        return;
    }
    QRegion areas;
    for (const auto &toast : std::as_const(toasts_))
        areas += tapRect(*toast);
    setMask(areas);
}

QRect OverlayLayer::tapRect(const ToastHandle::Entry &entry) const
{
    return entry.tapArea ? QRect(entry.tapArea->mapTo(this, QPoint()), entry.tapArea->size()) : QRect();
}

std::shared_ptr<ToastHandle::Entry> OverlayLayer::toastAt(QPoint pos) const
{
    for (auto it = toasts_.crbegin(); it != toasts_.crend(); ++it)
        if (tapRect(**it).contains(pos))
            return *it;
    return {};
}

// A tap on what a toast shows closes that toast, which may cover a button the customer means to tap
// next; the tap itself stays with the toast, as what it was aimed at cannot be told. A press that
// moves on is the sheet's drag, not a tap.
void OverlayLayer::watchTapOnToast(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint pos = mapFromGlobal(mouse->globalPosition().toPoint());
    if (event->type() != QEvent::MouseButtonRelease) {
        pressedToast_ = toastAt(pos);
        pressedAt_ = pos;
        return;
    }
    const std::shared_ptr<ToastHandle::Entry> pressed = std::exchange(pressedToast_, {}).lock();
    if (pressed && pressed->open && (pos - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        runHandler(this, [this, pressed] {
            if (pressed->open)
                closeToast(*pressed);
        });
}

bool OverlayLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // A toast laid out, placed again or dragged: its tap area goes with it.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && isAncestorOf(widget))
            updateTapArea();
        return false;
    }
    // A press soon after another one at the same place (a finger's second tap) reaches the widgets as
    // a double click.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (!(press || event->type() == QEvent::MouseButtonRelease) || toasts_.isEmpty() || loading_->isShowing())
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target->window() != window() || target == this)
        return false;
    if (isAncestorOf(target)) {
        watchTapOnToast(event);
        return false;
    }
    if (!press)
        return false;
    runHandler(this, [this] {
        while (closeNewestToast()) {
        }
    });
    return false;
}

} // namespace ekyc
