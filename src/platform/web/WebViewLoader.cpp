#include "platform/web/WebViewLoader.h"

#include "platform/FireAndForget.h"
#include "platform/PluginLoader.h"
#include "platform/web/WebViewPlugin.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

namespace {
// Stands where the page would be when the web engine cannot be loaded.
class UnavailableWebView final : public WebView
{
public:
    explicit UnavailableWebView(QWidget *parent)
        : WebView(parent)
    {
        setObjectName(QStringLiteral("webViewUnavailable"));
        auto *label = new QLabel(QStringLiteral("Không thể hiển thị nội dung trang, vui lòng thử lại sau"), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setPixelSize(14);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #333333;"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label);
    }

    void loadUrl(const QUrl &) override { emit loadFinished(false); }
};

const QString what = QStringLiteral("the web view");

QCoro::Task<> loadWebEngine()
{
    auto loading = PluginLoader::preload(WebViewLoader::pluginName);
    co_await std::move(loading);
    PluginLoader::get<WebViewPlugin>(WebViewLoader::pluginName, what);
}
} // namespace

void WebViewLoader::install()
{
    WebView::setFactory(
        [](QWidget *parent) -> WebView * {
            if (auto *plugin = PluginLoader::get<WebViewPlugin>(pluginName, what))
                return plugin->createView(parent);
            return new UnavailableWebView(parent);
        },
        [] { fireAndForget(loadWebEngine()); });
}

} // namespace ekyc
