/*
 * Drives a page's life: mount stores the settings and runs initState then build, listenTo ties
 * change notifiers to a queued rebuild, and unmount cuts those ties and runs dispose once.
 * Rebuilds only happen while mounted. An accessible interface names a page that has no name of its
 * own by the first visible static text found under it.
 */
#include "platform/Page.h"

#include "platform/AccessibleFactory.h"
#include "platform/FireAndForget.h"
#include "platform/ReadingOrder.h"

namespace ekyc {

namespace {

// The first text read under `node`: what a seeing customer reads first.
QString firstText(QAccessibleInterface *node)
{
    // Depth first, in child order: invisible children are skipped with their subtrees, and a
    // nameless static text is passed over so its own children are searched.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        if (const QString name = child->text(QAccessible::Name).simplified();
            child->role() == QAccessible::StaticText && !name.isEmpty())
            return name;
        if (QString text = firstText(child); !text.isEmpty())
            return text;
    }
    return {};
}

// A screen reader that lands on a page, as the navigator shows it, hears its title: unless the page
// names itself, the first text it shows.
class AccessiblePage : public AccessibleInReadingOrder
{
public:
    explicit AccessiblePage(Page *page)
        : AccessibleInReadingOrder(page)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString said = AccessibleInReadingOrder::text(t);
        // Only an empty Name falls back; other texts and an explicit name pass through.
        if (t == QAccessible::Name && said.isEmpty())
            said = firstText(const_cast<AccessiblePage *>(this));
        return said;
    }
};

} // namespace

Page::Page(QWidget *parent)
    : QWidget(parent)
{
    readInVisualOrder();
    announceThrough<Page, AccessiblePage>();
}

Page::~Page() = default;

void Page::markNeedsBuild()
{
    // Several changes before the event loop runs give one build, and nothing is scheduled before
    // mount or after unmount.
    if (phase_ != Phase::Mounted || buildScheduled_)
        return;
    buildScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before building, so a change during build schedules another. The
            // phase is rechecked since the page may have been unmounted while queued.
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
    // A second unmount is ignored, so dispose runs once even when both remove and the navigator's
    // destructor reach it.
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
    // Each holder is connected once, so one change queues one build request.
    if (listened_.contains(holder))
        return;
    listened_.insert(holder);
    connect(holder, &ChangeNotifier::changed, this, &Page::markNeedsBuild);
}

} // namespace ekyc
