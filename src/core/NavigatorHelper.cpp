/*
 * Drives the context's navigator by route name and mirrors each named push, replacement and page
 * pop in the static _routingHistory list, printing it to the console. backTo picks between
 * popUntil and pushReplacementNamed by looking the name up in that history. The history changes
 * before the navigator is called.
 */
#include "core/NavigatorHelper.h"

#include "platform/Console.h"
#include "platform/Context.h"
#include "platform/Navigator.h"

namespace ekyc {

void NavigatorHelper::dropLast()
{
    if (!_routingHistory.isEmpty())
        _routingHistory.removeLast();
}

void NavigatorHelper::addRoute(const QString &routeName)
{
    _routingHistory.append(routeName);
    Console::print(QStringLiteral("After addRoute"));
    printRoutingHistory();
}

void NavigatorHelper::printRoutingHistory()
{
    Console::print(QStringLiteral("Routing history"));
    for (qsizetype i = 0; i < _routingHistory.size(); ++i)
        Console::print(QStringLiteral("%1. %2").arg(i + 1).arg(_routingHistory[i]));
}

bool NavigatorHelper::contains(const QString &routeName)
{
    return _routingHistory.contains(routeName);
}

void NavigatorHelper::pushNamed(const Context &context, const QString &routeName, const QVariant &arguments)
{
    addRoute(routeName);
    // Only the log wording depends on the arguments; an invalid QVariant is passed on to the
    // navigator as it is.
    if (arguments.isValid())
        Console::print(QStringLiteral("Push to the next screen with Args: ") + routeName);
    else
        Console::print(QStringLiteral("Push to the next screen: ") + routeName);
    context.navigator().pushNamed(routeName, arguments);
}

void NavigatorHelper::pushReplacementNamed(const Context &context, const QString &routeName,
                                           const QVariant &arguments)
{
    Console::print(QStringLiteral("Push replacement Named"));
    // Dropping the last entry first keeps the history's length the same; on an empty history the
    // name is just added.
    dropLast();
    addRoute(routeName);
    context.navigator().pushReplacementNamed(routeName, arguments);
}

void NavigatorHelper::pop(const Context &context)
{
    try {
        Navigator &navigator = context.navigator();
        // Only pages are recorded: closing a dialog or a sheet keeps the entry of the page beneath.
        if (const Route *top = navigator.top(); top && top->kind() == RouteKind::Page)
            dropLast();
        navigator.pop();
    } catch (...) {
        // Closing is best effort: a context without a navigator just closes nothing.
    }
}

void NavigatorHelper::popUntil(const Context &context, const QString &routeName)
{
    // Entries above the last occurrence of routeName are dropped, and an absent name empties the
    // history: [a, b, c] with a gives [a], with d gives [].
    while (!_routingHistory.isEmpty() && _routingHistory.last() != routeName)
        _routingHistory.removeLast();
    Console::print(QStringLiteral("After popUntil"));
    printRoutingHistory();
    Console::print(QStringLiteral("Pop util: ") + routeName);
    context.navigator().popUntil(Navigator::withName(routeName));
}

void NavigatorHelper::backTo(const Context &context, const QString &routeName)
{
    // With history [/step_one, /step_two], backTo /step_one pops to it, while backTo /step_three
    // replaces /step_two with it.
    if (contains(routeName))
        popUntil(context, routeName);
    else
        pushReplacementNamed(context, routeName);
}

void NavigatorHelper::pushNamedWithCallback(const Context &context, std::function<void()> callback)
{
    const QString routeName = QStringLiteral("/step_four_point_one");
    addRoute(routeName);
    context.navigator()
        .pushNamed(routeName, QString())
        .then([callback = std::move(callback)](const QVariant &) { callback(); }, context.widget());
}

} // namespace ekyc
