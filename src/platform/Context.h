#pragma once

#include "platform/Providers.h"

#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

#include <functional>
#include <stdexcept>

namespace ekyc {

class AppShell;
class Navigator;
class OverlayLayer;

class ContextError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// A copyable handle on a widget's place in the module: it reaches the nearest navigator above the
// widget and the module's state holders and overlays. Lookups throw ContextError when the widget is
// gone or not inside what they look for.
class Context
{
public:
    Context() = default;
    explicit Context(QWidget *widget)
        : widget_(widget)
    {
    }
    static Context of(QWidget *widget) { return Context(widget); }

    QWidget *widget() const { return widget_; }
    // False once the widget is deleted or its page disposed.
    bool mounted() const;

    Navigator &navigator() const;
    AppShell &shell() const;
    Providers &providers() const;
    OverlayLayer &overlay() const;
    // Runs `fn` after the module's next painted frame.
    void postFrame(std::function<void()> fn) const;
    // Takes the keyboard focus away from whatever field of the window holds it (the keyboard closes)
    // and gives it to the module's view, so that the back key still reaches the module.
    void unfocus() const;

    template<std::derived_from<QObject> T>
    T &read() const
    {
        return providers().get<T>();
    }

private:
    QPointer<QWidget> widget_;
};

// Runs `clear` when the guarded scope ends, on every way out (a thrown one included), while the page
// of `context` is still mounted: leaving the page cleared its busy state already, and what `clear`
// touches may be a newer page's by now.
template<typename Clear>
auto clearWhenDone(const Context &context, Clear clear)
{
    return qScopeGuard([context, clear] {
        if (context.mounted())
            clear();
    });
}

} // namespace ekyc
