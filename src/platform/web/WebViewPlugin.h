#pragma once

#include "platform/WebView.h"

#include <QtPlugin>

namespace ekyc {

// What the web-view plugin gives: views on the web engine it links.
class WebViewPlugin
{
public:
    virtual ~WebViewPlugin() = default;
    virtual WebView *createView(QWidget *parent) = 0;
};

} // namespace ekyc

#define EKYC_WEB_VIEW_PLUGIN_IID "ekyc.WebViewPlugin/1"
Q_DECLARE_INTERFACE(ekyc::WebViewPlugin, EKYC_WEB_VIEW_PLUGIN_IID)
