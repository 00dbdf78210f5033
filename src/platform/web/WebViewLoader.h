#pragma once

#include <QString>

namespace ekyc {

// Makes WebView::create() build views from the web-view plugin, which is loaded on the first view
// (or earlier, in the background, by WebView::warmUp()). Without the plugin, or where the engine would
// end the process (as root with Chromium's sandbox on), a view shows the customer that the page cannot
// be shown, and the console says why.
class WebViewLoader
{
public:
    static inline const QString pluginName = QStringLiteral("ekyc_web_engine");

    static void install();
};

} // namespace ekyc
