#pragma once

#include "platform/WebView.h"

class QWebEngineView;

namespace ekyc {

// The web view on Qt WebEngine (Chromium). JavaScript runs; media play only after a user gesture.
class QtWebView final : public WebView
{
    Q_OBJECT
public:
    explicit QtWebView(QWidget *parent = nullptr);

    void loadUrl(const QUrl &url) override;

    // Makes create() build this view.
    static void install();

private:
    QWebEngineView *m_view;
};

} // namespace ekyc
