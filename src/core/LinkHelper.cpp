/*
 * Opens an external link through the current URL opener, or shows a toast when no application can
 * handle it.
 */
#include "core/LinkHelper.h"

#include "core/ToastHelper.h"
#include "platform/Context.h"
#include "platform/UrlOpener.h"

#include <QUrl>

namespace ekyc {

void LinkHelper::openOrToast(const Context &context, const QUrl &url, const QString &notFoundText)
{
    UrlOpener &opener = UrlOpener::current();
    // When the asking page's context is no longer mounted, nothing is shown at all.
    if (opener.canLaunch(url))
        opener.launch(url);
    else if (context.mounted())
        ToastHelper::show(context, notFoundText);
}

} // namespace ekyc
