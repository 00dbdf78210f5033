#pragma once

#include "platform/web/WebViewPlugin.h"

#include <QObject>

class QWebEngineView;

namespace ekyc {

// The web view on Qt WebEngine (Chromium). JavaScript runs; media play only after a user gesture.
class QtWebView final : public WebView
{
    Q_OBJECT
public:
    explicit QtWebView(QWidget *parent = nullptr);

    void loadUrl(const QUrl &url) override;

private:
    QWebEngineView *m_view;
};

// The plugin's root object.
class QtWebViewPlugin final : public QObject, public WebViewPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID EKYC_WEB_VIEW_PLUGIN_IID)
    Q_INTERFACES(ekyc::WebViewPlugin)
public:
    WebView *createView(QWidget *parent) override { return new QtWebView(parent); }
};

} // namespace ekyc
