#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

namespace ekyc {

// A web page shown inside the module, JavaScript on. Pages create it through create(), so tests can
// put a fake in its place.
class WebView : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<WebView *(QWidget *parent)>;
    // The level of a line the page writes on its console (console.log and console.info: Info).
    enum class ConsoleLevel { Info, Warning, Error };
    Q_ENUM(ConsoleLevel)
    // A JavaScript dialog the page opens (alert(), confirm(), prompt()).
    enum class Dialog { Alert, Confirm, Prompt };
    Q_ENUM(Dialog)

    explicit WebView(QWidget *parent = nullptr);

    virtual void loadUrl(const QUrl &url) = 0;
    // Whether a load has finished, well or not, since the view was made.
    bool hasFinishedLoading() const { return m_finishedLoading; }

    // A view from the factory set last; null while none is set.
    static WebView *create(QWidget *parent);
    // `warmUp` readies in the background what the factory's views need, if they need anything.
    static void setFactory(Factory factory, std::function<void()> warmUp = {});
    // For a page that leads to one with a view, so that the view opens without that wait.
    static void warmUp();

signals:
    void loadFinished(bool ok);
    // The page wrote a line on its console: its level and where the line stands (the script's
    // address, its line number). Its text is not handed on: the page may show the customer's data.
    void consoleLine(ekyc::WebView::ConsoleLevel level, const QString &source, int line);
    // The page opened a JavaScript dialog, from `origin`, and the view dismissed it at once, as a
    // customer's "cancel" (confirm() gives false, prompt() null) so that the page goes on. Its text is
    // not handed on either.
    void dialogDismissed(ekyc::WebView::Dialog dialog, const QString &origin);

private:
    bool m_finishedLoading = false;
};

} // namespace ekyc
