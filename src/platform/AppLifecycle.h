#pragma once

#include <QObject>

namespace ekyc {

// The application's lifecycle as the module's pages see it. Fed from QGuiApplication's state when
// there is one; tests drive it with setState(). Detached has no Qt counterpart and is only set.
class AppLifecycle : public QObject
{
    Q_OBJECT
public:
    enum State { Resumed, Inactive, Paused, Detached };
    Q_ENUM(State)

    static AppLifecycle &instance();

    State state() const { return state_; }
    // Emits stateChanged() when the state differs.
    void setState(State state);
    void onApplicationStateChanged(Qt::ApplicationState state) { setState(fromQt(state)); }

    static State fromQt(Qt::ApplicationState state);

signals:
    void stateChanged(ekyc::AppLifecycle::State state);

private:
    AppLifecycle();
    State state_ = Resumed;
};

} // namespace ekyc
