#include "platform/AppShell.h"

#include "platform/FireAndForget.h"
#include "platform/FrameCallbacks.h"
#include "platform/TouchPresses.h"

#include <QApplication>
#include <QKeyEvent>

namespace ekyc {

AppShell::AppShell(QWidget *parent)
    : QWidget(parent)
    , navigator_(new Navigator(this))
    , overlay_(new OverlayLayer(this))
    , frames_(new FrameCallbacks(this))
{
    setFocusPolicy(Qt::StrongFocus);
    new TouchPresses(this, navigator_);
}

AppShell::~AppShell()
{
    // Pages go first, while the holders they may use in dispose() still exist.
    delete overlay_;
    delete navigator_;
}

void AppShell::postFrame(std::function<void()> fn)
{
    frames_->postFrame(std::move(fn));
}

bool AppShell::back()
{
    if (overlay_->loading().isShowing())
        return false;
    // A toast sits above every route, so back takes it away first, as it would a route.
    if (overlay_->closeNewestToast())
        return true;
    const Route *top = navigator_->top();
    if (!top)
        return false;
    if (top->kind() != RouteKind::Page) {
        // A copy: the action may close the route that holds it.
        if (const std::function<void()> onBack = top->onSystemBack()) {
            onBack();
            return true;
        }
        return navigator_->pop();
    }
    auto *page = qobject_cast<Page *>(top->widget());
    if (page && !page->allowsBack())
        return false;
    if (page && page->handleSystemBack())
        return true;
    if (!navigator_->canPop())
        return false;
    if (page && pagePop_) {
        pagePop_(*page);
        return true;
    }
    return navigator_->pop();
}

bool AppShell::takeBackKey(QKeyEvent *event)
{
    // A view the host hid or took out of its window may keep the focus on one of its widgets, when
    // nothing else can take it: its keys are not the customer's.
    if ((event->key() != Qt::Key_Escape && event->key() != Qt::Key_Back) || !isVisible())
        return false;
    runHandler(this, [this] { back(); });
    event->accept();
    return true;
}

void AppShell::keyPressEvent(QKeyEvent *event)
{
    if (!takeBackKey(event))
        QWidget::keyPressEvent(event);
}

void AppShell::showEvent(QShowEvent *)
{
    qApp->removeEventFilter(this);
    // With no widget focused, Qt hands a key to the window itself, not to the view: the view watches
    // its window for it. The host may embed the view in another window before showing it again.
    QWidget *host = window() == this ? nullptr : window();
    if (host == hostWindow_)
        return;
    if (hostWindow_)
        hostWindow_->removeEventFilter(this);
    hostWindow_ = host;
    if (host)
        host->installEventFilter(this);
}

void AppShell::hideEvent(QHideEvent *)
{
    // Hidden, the view may keep the focus on one of its fields when nothing else in its window can
    // take it, and Qt hands the keys straight to that field: they are stopped on their way.
    qApp->installEventFilter(this);
}

bool AppShell::keyWhileHidden(QObject *receiver, QEvent *event) const
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        break;
    default:
        return false;
    }
    if (isVisible() || !receiver->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(receiver);
    return widget == this || isAncestorOf(widget);
}

bool AppShell::eventFilter(QObject *watched, QEvent *event)
{
    // Left unhandled, a key goes on up to the host's widgets around the view.
    if (keyWhileHidden(watched, event)) {
        event->ignore();
        return true;
    }
    // A key that a focused host widget let go up to its window stays the host's.
    if (watched == hostWindow_ && event->type() == QEvent::KeyPress && window() == hostWindow_
        && !hostWindow_->focusWidget())
        return takeBackKey(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

void AppShell::resizeEvent(QResizeEvent *)
{
    navigator_->setGeometry(rect());
    overlay_->setGeometry(rect());
}

} // namespace ekyc
