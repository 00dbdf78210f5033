/*
 * Keeps a stack of owned Route entries, each a full-screen page or a dialog's or sheet's content
 * held in a ModalBarrier. Named pushes go through resolve, and every push ends in install, which
 * parents the route's frame to the navigator, mounts a Page, then recomputes visibility and focus.
 * Every removal, whether a pop, a replacement or a barrier's dismiss, goes through remove, which
 * unmounts the page, hides the frame and deletes it later, then completes the route's future.
 * frame() picks the widget actually sized and shown: the barrier for modals, the page otherwise.
 */
#include "platform/Navigator.h"

#include "platform/AccessibleFactory.h"
#include "platform/FireAndForget.h"
#include "platform/NoRoutePage.h"
#include "platform/ReadingOrder.h"

#include <ranges>
#include <stdexcept>

namespace ekyc {

namespace {

// A route below the top one is out of a finger's reach, and so out of a reader's: it is not read.
class AccessibleNavigator : public QAccessibleWidget
{
public:
    explicit AccessibleNavigator(Navigator *navigator)
        : QAccessibleWidget(navigator)
    {
    }

    // Only the top route's frame is exposed as a child, so a reader sees none on an empty stack.
    int childCount() const override { return top() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && top() ? QAccessible::queryAccessibleInterface(top()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && top() && child->object() == top() ? 0 : -1;
    }

private:
    // widget() is the Navigator handed to the constructor, so the static_cast always holds.
    QWidget *top() const { return static_cast<Navigator *>(widget())->topFrame(); }
};

} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
{
    readInVisualOrder();
    announceThrough<Navigator, AccessibleNavigator>();
}

Navigator::~Navigator()
{
    // The module is going away: every page still on the stack is disposed, top first. Futures stay
    // incomplete, as nothing popped them.
    for (auto &route : std::views::reverse(stack_)) {
        if (auto *page = qobject_cast<Page *>(route->widget_.data()))
            page->unmount();
    }
}

PageRoute Navigator::resolve(const QString &name, const QVariant &arguments) const
{
    const RouteSettings settings{name, arguments};
    // The route table wins over the generator. A builder returning null throws, while a generator
    // returning a null page falls through to the no-route page.
    if (auto it = routes_.constFind(name); it != routes_.cend()) {
        Page *page = (*it)(settings);
        if (!page)
            throw std::logic_error("Route builder returned no page: " + name.toStdString());
        return {page, settings};
    }
    if (generator_) {
        if (PageRoute generated = generator_(settings); generated.page)
            return generated;
    }
    // This route carries default settings, not the requested name.
    return {new NoRoutePage(name), {}};
}

RouteFuture Navigator::pushNamed(const QString &name, const QVariant &arguments)
{
    const PageRoute resolved = resolve(name, arguments);
    return push(resolved.page, resolved.settings);
}

std::unique_ptr<Route> Navigator::pageRoute(Page *page, const RouteSettings &settings) const
{
    auto route = std::make_unique<Route>();
    route->kind_ = RouteKind::Page;
    route->settings_ = settings;
    route->widget_ = page;
    return route;
}

RouteFuture Navigator::push(Page *page, const RouteSettings &settings)
{
    return install(pageRoute(page, settings), page);
}

RouteFuture Navigator::pushReplacementNamed(const QString &name, const QVariant &arguments, const QVariant &result)
{
    const PageRoute resolved = resolve(name, arguments);
    return pushReplacement(resolved.page, resolved.settings, result);
}

RouteFuture Navigator::pushReplacement(Page *page, const RouteSettings &settings, const QVariant &result)
{
    // The new route is installed before the old one is removed, so the stack never empties in
    // between. Notifying is left to remove when something is replaced, so routesChanged fires once
    // either way.
    Route *replaced = stack_.empty() ? nullptr : stack_.back().get();
    RouteFuture future = install(pageRoute(page, settings), page, !replaced);
    if (replaced)
        remove(replaced, result);
    return future;
}

RouteFuture Navigator::showDialog(QWidget *content, const ModalOptions &options)
{
    return showModal(RouteKind::Dialog, content, options);
}

RouteFuture Navigator::showModalBottomSheet(QWidget *content, const ModalOptions &options)
{
    return showModal(RouteKind::BottomSheet, content, options);
}

RouteFuture Navigator::showModal(RouteKind kind, QWidget *content, const ModalOptions &options)
{
    auto route = std::make_unique<Route>();
    route->kind_ = kind;
    route->widget_ = content;
    route->onSystemBack_ = options.onSystemBack;
    auto *barrier = new ModalBarrier(content,
                                     kind == RouteKind::Dialog ? ModalBarrier::Center : ModalBarrier::Bottom,
                                     options);
    route->barrier_ = barrier;
    Route *raw = route.get();
    // The raw pointer is looked up again in remove, so a dismiss arriving after the route has
    // already been popped finds nothing and does nothing.
    connect(barrier, &ModalBarrier::dismissRequested, this, guardedHandler(this, [this, raw] { remove(raw, {}); }));
    // Non-Page content yields null here, so install mounts nothing for it.
    return install(std::move(route), qobject_cast<Page *>(content));
}

RouteFuture Navigator::install(std::unique_ptr<Route> route, Page *page, bool notify)
{
    // For a modal this is the barrier, which is given the full size and holds the content itself.
    QWidget *widget = frame(*route);
    widget->setParent(this);
    widget->setGeometry(rect());
    Route *raw = route.get();
    stack_.push_back(std::move(route));
    // The route is already on the stack, so top() returns it while the page's initState and build
    // run.
    if (page)
        page->mount(raw->settings_);
    widget->show();
    widget->raise();
    // Visibility is settled before showTop, so the focus goes to a frame that is shown.
    updateVisibility();
    // Focus moves into the new route, so typing never reaches a covered page.
    showTop();
    if (notify)
        emit routesChanged();
    return raw->completer_.future();
}

bool Navigator::pop(const QVariant &result)
{
    // canPop needs at least two routes, so the root always stays.
    if (!canPop())
        return false;
    remove(stack_.back().get(), result);
    return true;
}

void Navigator::popUntil(const RoutePredicate &predicate)
{
    // The predicate is tested on each new top, and every popped route completes with an empty
    // result. Example: with [A, B, C] and withName("A"), C and then B are removed.
    while (canPop() && !predicate(*stack_.back()))
        remove(stack_.back().get(), {});
}

void Navigator::remove(Route *route, const QVariant &result)
{
    // A route not on the stack (already removed) is ignored, so a second removal is a no-op.
    auto it = std::ranges::find(stack_, route, &std::unique_ptr<Route>::get);
    if (it == stack_.end())
        return;
    // Taken before erasing, since afterwards top() is the route below.
    const bool uncovers = route == top();
    // Moved out so the Route stays alive until its future is completed at the end.
    std::unique_ptr<Route> owned = std::move(*it);
    stack_.erase(it);

    QWidget *widget = frame(*owned);
    if (auto *page = qobject_cast<Page *>(owned->widget_.data()))
        page->unmount();
    if (widget) {
        widget->hide();
        // Deleted later because remove can be reached from the barrier's own dismissRequested
        // signal.
        widget->deleteLater();
    }
    // By the time the future completes, the route is already off the stack and its frame hidden.
    owned->completer_.complete(result);

    updateVisibility();
    // Only when the top went away is the uncovered route announced anew; otherwise the unchanged
    // top just gets the focus back.
    if (uncovers)
        showTop();
    else
        focusTop();
    emit routesChanged();
}

void Navigator::focusTop()
{
    if (const Route *current = top(); current && current->widget_)
        current->widget_->setFocus();
}

void Navigator::showTop()
{
    // A route that passes the focus on to a field of its own announces itself as it comes, so a
    // screen reader still hears where it is before the field.
    if (const Route *current = top(); current && current->widget_ && current->widget_->focusProxy()) {
        QAccessibleEvent shown(current->widget_, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
    focusTop();
}

QWidget *Navigator::topFrame() const
{
    return stack_.empty() ? nullptr : frame(*stack_.back());
}

QWidget *Navigator::frame(const Route &route) const
{
    return route.barrier_ ? static_cast<QWidget *>(route.barrier_) : route.widget_.data();
}

void Navigator::updateVisibility()
{
    // Everything from the topmost page up is visible; pages below it stay alive but hidden.
    bool covered = false;
    // The walk goes top down: dialogs and sheets never cover, and a Page route whose widget is not
    // a Page counts as opaque. Example: [P0, P1 opaque, P2 not opaque, D] shows D, P2 and P1 and
    // hides P0.
    for (auto &route : std::views::reverse(stack_)) {
        if (QWidget *widget = frame(*route))
            widget->setVisible(!covered);
        if (route->kind_ == RouteKind::Page) {
            const auto *page = qobject_cast<const Page *>(route->widget_.data());
            covered = covered || !page || page->opaque();
        }
    }
}

QList<const Route *> Navigator::routes() const
{
    QList<const Route *> list;
    for (const auto &route : stack_)
        list << route.get();
    return list;
}

RoutePredicate Navigator::withName(const QString &name)
{
    // The name is copied into the lambda, so the predicate outlives the argument.
    return [name](const Route &route) { return route.settings().name == name; };
}

void Navigator::resizeEvent(QResizeEvent *)
{
    // Hidden frames are resized too, so a route uncovered later already fits.
    for (const auto &route : stack_) {
        if (QWidget *widget = frame(*route))
            widget->setGeometry(rect());
    }
}

} // namespace ekyc
