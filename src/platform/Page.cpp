#include "platform/Page.h"

#include "platform/FireAndForget.h"

namespace ekyc {

Page::Page(QWidget *parent)
    : QWidget(parent)
{
}

Page::~Page() = default;

void Page::markNeedsBuild()
{
    if (phase_ != Phase::Mounted || buildScheduled_)
        return;
    buildScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            buildScheduled_ = false;
            if (phase_ == Phase::Mounted)
                runHandler(this, [this] { build(); });
        },
        Qt::QueuedConnection);
}

void Page::mount(const RouteSettings &settings)
{
    settings_ = settings;
    phase_ = Phase::Mounted;
    initState();
    build();
}

void Page::unmount()
{
    if (phase_ != Phase::Mounted)
        return;
    phase_ = Phase::Disposed;
    for (ChangeNotifier *holder : std::as_const(listened_))
        disconnect(holder, nullptr, this, nullptr);
    listened_.clear();
    dispose();
}

void Page::listenTo(ChangeNotifier *holder)
{
    if (listened_.contains(holder))
        return;
    listened_.insert(holder);
    connect(holder, &ChangeNotifier::changed, this, &Page::markNeedsBuild);
}

} // namespace ekyc
