#pragma once

#include "platform/ChangeNotifier.h"
#include "platform/Context.h"
#include "platform/RouteSettings.h"

#include <QSet>
#include <QWidget>

namespace ekyc {

// A screen on the navigator. The navigator calls initState() and build() when it puts the page on
// its stack, and dispose() when the page leaves it (then deletes the page later). build() refreshes
// what is shown; markNeedsBuild() schedules it again (coalesced, from the event loop).
class Page : public QWidget
{
    Q_OBJECT
public:
    explicit Page(QWidget *parent = nullptr);
    ~Page() override;

    Context context() { return Context(this); }
    bool mounted() const { return phase_ == Phase::Mounted; }
    // Set when the navigator mounts the page; empty for unnamed routes.
    const RouteSettings &routeSettings() const { return settings_; }

    void markNeedsBuild();

    // A page that is not opaque leaves the page below it visible (it paints its own see-through
    // background).
    virtual bool opaque() const { return true; }

    // False while the system back must not close this page (something it runs must keep its page).
    virtual bool allowsBack() const { return true; }
    // The system back on this page: a page with its own way back runs it here and answers true;
    // false leaves it to the shell, which pops the page.
    virtual bool handleSystemBack() { return false; }

    // The holder T; its changes rebuild this page.
    template<std::derived_from<ChangeNotifier> T>
    T &watch()
    {
        T &holder = context().providers().get<T>();
        listenTo(&holder);
        return holder;
    }

protected:
    virtual void initState() {}
    virtual void build() {}
    virtual void dispose() {}

private:
    friend class Navigator;
    enum class Phase { Created, Mounted, Disposed };

    void mount(const RouteSettings &settings);
    void unmount();
    void listenTo(ChangeNotifier *holder);

    Phase phase_ = Phase::Created;
    bool buildScheduled_ = false;
    RouteSettings settings_;
    QSet<ChangeNotifier *> listened_;
};

} // namespace ekyc
