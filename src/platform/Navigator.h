#pragma once

#include "platform/ModalBarrier.h"
#include "platform/Page.h"
#include "platform/RouteFuture.h"
#include "platform/RouteSettings.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace ekyc {

class Navigator;

enum class RouteKind { Page, Dialog, BottomSheet };

// One entry of the navigator's stack.
class Route
{
public:
    RouteKind kind() const { return kind_; }
    const RouteSettings &settings() const { return settings_; }
    // The page, or the dialog's or sheet's content.
    QWidget *widget() const { return widget_; }
    // A dialog's or sheet's own answer to the system back key; empty for pages.
    const std::function<void()> &onSystemBack() const { return onSystemBack_; }

private:
    friend class Navigator;
    RouteKind kind_ = RouteKind::Page;
    RouteSettings settings_;
    QPointer<QWidget> widget_;
    QPointer<ModalBarrier> barrier_;
    RouteCompleter completer_;
    std::function<void()> onSystemBack_;
};

using RoutePredicate = std::function<bool(const Route &)>;
using RouteBuilder = std::function<Page *(const RouteSettings &)>;

// What a route generator returns: the page and the settings its route carries (none by default).
// A null page means the generator knows no such route.
struct PageRoute
{
    Page *page = nullptr;
    RouteSettings settings;
};
using RouteGenerator = std::function<PageRoute(const RouteSettings &)>;

// The stack of routes: full-screen pages, and modal dialogs and bottom sheets above them. Named
// pushes look in the route table first, then ask the generator; a name neither knows shows the
// no-route page. Only the topmost opaque page and what lies above it are visible. A route removed from the
// stack completes its future with the result given, its page gets dispose() and is deleted later.
// The root route is never popped: pop() and popUntil() stop there. A route shown (pushed, replacing
// one, or uncovered by a pop) takes the focus, so a screen reader lands on it; the reader reaches the
// top route alone, as a finger does.
class Navigator : public QWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    void setRoutes(QHash<QString, RouteBuilder> routes) { routes_ = std::move(routes); }
    void setOnGenerateRoute(RouteGenerator generator) { generator_ = std::move(generator); }

    RouteFuture pushNamed(const QString &name, const QVariant &arguments = {});
    RouteFuture push(Page *page, const RouteSettings &settings = {});
    // Replaces the top route, which completes with `result`. On an empty stack: a plain push.
    RouteFuture pushReplacementNamed(const QString &name, const QVariant &arguments = {},
                                     const QVariant &result = {});
    RouteFuture pushReplacement(Page *page, const RouteSettings &settings = {}, const QVariant &result = {});
    // A Page given as content gets its hooks like a pushed page.
    RouteFuture showDialog(QWidget *content, const ModalOptions &options = {});
    RouteFuture showModalBottomSheet(QWidget *content, const ModalOptions &options = {});

    // Pops the top route, whatever it is. False (and nothing happens) at the root.
    bool pop(const QVariant &result = {});
    // Pops until `predicate` holds for the top route; stops at the root when no route matches.
    void popUntil(const RoutePredicate &predicate);
    bool canPop() const { return stack_.size() > 1; }

    int depth() const { return int(stack_.size()); }
    const Route *top() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    // Bottom first.
    QList<const Route *> routes() const;

    static RoutePredicate withName(const QString &name);

    // Gives the focus to the top route, as when it is shown.
    void focusTop();
    // What covers every route below it: the top route's page, or the barrier of its dialog or sheet.
    QWidget *topFrame() const;

signals:
    // After every push, pop and replacement.
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PageRoute resolve(const QString &name, const QVariant &arguments) const;
    RouteFuture install(std::unique_ptr<Route> route, Page *page, bool notify = true);
    std::unique_ptr<Route> pageRoute(Page *page, const RouteSettings &settings) const;
    RouteFuture showModal(RouteKind kind, QWidget *content, const ModalOptions &options);
    void remove(Route *route, const QVariant &result);
    void updateVisibility();
    // Focuses the top route as it is shown anew.
    void showTop();
    QWidget *frame(const Route &route) const;

    QHash<QString, RouteBuilder> routes_;
    RouteGenerator generator_;
    std::vector<std::unique_ptr<Route>> stack_;
};

} // namespace ekyc
