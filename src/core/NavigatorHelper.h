#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace ekyc {

class Context;

// The module's navigation by route name. Each operation acts on the context's navigator and keeps
// the routing history: the names the module itself pushed or replaced (the initial "/" is not in it).
// It is a record of named navigation, not a copy of the stack: navigation that bypasses this class
// leaves the history as it is.
class NavigatorHelper
{
public:
    NavigatorHelper() = delete;

    // `arguments` not valid means none were given.
    static void pushNamed(const Context &context, const QString &routeName, const QVariant &arguments = {});
    static void pushReplacementNamed(const Context &context, const QString &routeName,
                                     const QVariant &arguments = {});
    // Pops the top route, whatever it is, and its entry when it is a page; never fails.
    static void pop(const Context &context);
    static void popUntil(const Context &context, const QString &routeName);
    // Goes back to `routeName` when the history holds it, else puts it in place of the top route.
    static void backTo(const Context &context, const QString &routeName);
    // Pushes "/step_four_point_one"; `callback` runs once when that page is popped or replaced
    // (skipped when the pushing widget is gone by then).
    static void pushNamedWithCallback(const Context &context, std::function<void()> callback);

    static bool contains(const QString &routeName);
    static void addRoute(const QString &routeName);
    static void printRoutingHistory();

    static const QStringList &routingHistory() { return _routingHistory; }

private:
    static void dropLast();

    static inline QStringList _routingHistory;
};

} // namespace ekyc
