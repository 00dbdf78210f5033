#include "platform/WebView.h"

namespace ekyc {

namespace {
WebView::Factory &factory()
{
    static WebView::Factory current;
    return current;
}
} // namespace

WebView::WebView(QWidget *parent)
    : QWidget(parent)
{
    connect(this, &WebView::loadFinished, this, [this] { m_finishedLoading = true; });
}

WebView *WebView::create(QWidget *parent)
{
    return factory() ? factory()(parent) : nullptr;
}

void WebView::setFactory(Factory factory_)
{
    factory() = std::move(factory_);
}

} // namespace ekyc
