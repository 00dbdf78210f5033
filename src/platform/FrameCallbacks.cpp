#include "platform/FrameCallbacks.h"

#include "platform/FireAndForget.h"

#include <QEvent>

namespace ekyc {

FrameCallbacks::FrameCallbacks(QWidget *root)
    : QObject(root)
    , root_(root)
{
    root->installEventFilter(this);
}

void FrameCallbacks::postFrame(std::function<void()> fn)
{
    pending_.push_back(std::move(fn));
    watchWindow();
    root_->update();
}

void FrameCallbacks::watchWindow()
{
    // The root may have been embedded in another window since the last frame.
    QWidget *window = root_->window();
    if (window == window_)
        return;
    if (window_ && window_ != root_)
        window_->removeEventFilter(this);
    window_ = window;
    window_->installEventFilter(this);
}

bool FrameCallbacks::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden root ignored the update; once shown (and exposed) it is asked again.
    if (watched == root_ && event->type() == QEvent::Show && !pending_.empty()) {
        QMetaObject::invokeMethod(this, [this] { watchWindow(); root_->update(); }, Qt::QueuedConnection);
        return false;
    }
    // A top-level widget paints and flushes its whole backing store while it handles UpdateRequest;
    // the callbacks queued here run once that is done.
    if (watched == window_ && event->type() == QEvent::UpdateRequest && !pending_.empty()
        && root_->isVisible()) {
        const bool scheduled = !painted_.empty();
        std::move(pending_.begin(), pending_.end(), std::back_inserter(painted_));
        pending_.clear();
        if (!scheduled)
            QMetaObject::invokeMethod(this, &FrameCallbacks::runPainted, Qt::QueuedConnection);
    }
    return false;
}

void FrameCallbacks::runPainted()
{
    for (auto &fn : std::exchange(painted_, {}))
        runHandler(root_, fn);
}

} // namespace ekyc
