#include "platform/web/QtWebView.h"

#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace ekyc {

QtWebView::QtWebView(QWidget *parent)
    : WebView(parent)
    , m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    QWebEngineSettings *settings = m_view->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    // A phone's web view shows no page icon, so none is fetched from the bank's server.
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebView::loadFinished);
}

void QtWebView::loadUrl(const QUrl &url)
{
    m_view->load(url);
}

} // namespace ekyc
