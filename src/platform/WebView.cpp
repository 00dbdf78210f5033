/*
 * Keeps the factory and its warm-up in function-local statics that setFactory replaces together.
 * create returns null and warmUp does nothing until those are set, and once loadFinished has
 * fired, hasFinishedLoading stays true.
 */
#include "platform/WebView.h"

namespace ekyc {

namespace {
WebView::Factory &factory()
{
    static WebView::Factory current;
    return current;
}

std::function<void()> &factoryWarmUp()
{
    static std::function<void()> current;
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

void WebView::setFactory(Factory factory_, std::function<void()> warmUp)
{
    factory() = std::move(factory_);
    factoryWarmUp() = std::move(warmUp);
}

void WebView::warmUp()
{
    if (factoryWarmUp())
        factoryWarmUp()();
}

} // namespace ekyc
