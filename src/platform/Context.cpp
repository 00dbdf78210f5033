/*
 * Resolves each lookup by walking up from the widget through its parents to the nearest Page,
 * Navigator or AppShell. Providers, overlays and frame callbacks are all reached through the
 * shell, so they throw ContextError whenever shell() does.
 */
#include "platform/Context.h"

#include "platform/AppShell.h"
#include "platform/Navigator.h"
#include "platform/Page.h"

namespace ekyc {

namespace {
// Checks the widget itself first, then each parent in turn; a null widget, such as one already
// deleted, gives nullptr at once.
template<typename T>
T *nearest(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}
} // namespace

bool Context::mounted() const
{
    if (!widget_)
        return false;
    const Page *page = nearest<Page>(widget_);
    // A widget that is not inside any page counts as mounted for as long as it exists.
    return !page || page->mounted();
}

Navigator &Context::navigator() const
{
    if (auto *navigator = nearest<Navigator>(widget_))
        return *navigator;
    throw ContextError("No navigator above this context");
}

AppShell &Context::shell() const
{
    if (auto *shell = nearest<AppShell>(widget_))
        return *shell;
    throw ContextError("Context is not inside the module");
}

Providers &Context::providers() const
{
    return shell().providers();
}

OverlayLayer &Context::overlay() const
{
    return shell().overlay();
}

void Context::postFrame(std::function<void()> fn) const
{
    shell().postFrame(std::move(fn));
}

void Context::unfocus() const
{
    if (!widget_)
        return;
    if (auto *shell = nearest<AppShell>(widget_)) {
        shell->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With no shell above, the focus is only cleared, so it passes to no particular widget.
    if (QWidget *focused = widget_->window()->focusWidget())
        focused->clearFocus();
}

} // namespace ekyc
