#pragma once

#include "platform/WebView.h"

#include <QList>

namespace ekyc::test {

// Records the addresses it is asked to load and reports each as loaded.
class FakeWebView final : public WebView
{
    Q_OBJECT
public:
    using WebView::WebView;

    void loadUrl(const QUrl &url) override
    {
        loaded << url;
        emit loadFinished(true);
    }

    QList<QUrl> loaded;

    static void install()
    {
        setFactory([](QWidget *parent) -> WebView * { return new FakeWebView(parent); });
    }
};

} // namespace ekyc::test
