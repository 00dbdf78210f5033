#include "platform/web/QtWebView.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace ekyc {

namespace {
// Hands the page's console lines to the view without their text: Qt's own handling prints the text
// on stderr, and the page may show the customer's data. Its JavaScript dialogs are dismissed:
// Qt's own would wait, out of the module's look, for an answer while the page stays blank.
class ConsolePage final : public QWebEnginePage
{
public:
    ConsolePage(WebView *view, QObject *parent)
        : QWebEnginePage(parent)
        , m_view(view)
    {
    }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &, int line,
                                  const QString &source) override
    {
        const WebView::ConsoleLevel shown = level == ErrorMessageLevel     ? WebView::ConsoleLevel::Error
                                            : level == WarningMessageLevel ? WebView::ConsoleLevel::Warning
                                                                           : WebView::ConsoleLevel::Info;
        emit m_view->consoleLine(shown, source, line);
    }

    void javaScriptAlert(const QUrl &origin, const QString &) override
    {
        emit m_view->dialogDismissed(WebView::Dialog::Alert, origin.toString());
    }
    bool javaScriptConfirm(const QUrl &origin, const QString &) override
    {
        emit m_view->dialogDismissed(WebView::Dialog::Confirm, origin.toString());
        return false;
    }
    bool javaScriptPrompt(const QUrl &origin, const QString &, const QString &, QString *) override
    {
        emit m_view->dialogDismissed(WebView::Dialog::Prompt, origin.toString());
        return false;
    }

private:
    WebView *m_view;
};
} // namespace

QtWebView::QtWebView(QWidget *parent)
    : WebView(parent)
    , m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Before anything asks the view for its page, which would make Qt's own.
    m_view->setPage(new ConsolePage(this, m_view));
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
