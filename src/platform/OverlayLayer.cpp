#include "platform/OverlayLayer.h"

#include "platform/FireAndForget.h"
#include "platform/ModalBarrier.h"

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

ToastHandle OverlayLayer::showToast(QWidget *content, std::function<void()> onClosed)
{
    auto entry = std::make_shared<ToastHandle::Entry>();
    auto *barrier = new ModalBarrier(content, ModalBarrier::Bottom, {Qt::transparent, true}, this);
    entry->layer = this;
    entry->barrier = barrier;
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
    closeToast(*toasts_.last());
    return true;
}

void OverlayLayer::updateVisibility()
{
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
}

} // namespace ekyc
