/*
 * Keeps one process-wide lifecycle state, seeded from QGuiApplication's state and then following
 * it; setState drops repeats, so listeners hear only real changes.
 */
#include "platform/AppLifecycle.h"

#include <QGuiApplication>

namespace ekyc {

AppLifecycle::AppLifecycle()
{
    // Without a QGuiApplication (a bare QCoreApplication, or none at all) the state stays Resumed
    // and only setState changes it.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        state_ = fromQt(QGuiApplication::applicationState());
        connect(app, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::onApplicationStateChanged);
    }
}

AppLifecycle &AppLifecycle::instance()
{
    static AppLifecycle lifecycle;
    return lifecycle;
}

void AppLifecycle::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state);
}

AppLifecycle::State AppLifecycle::fromQt(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return Resumed;
    case Qt::ApplicationInactive:
        return Inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        return Paused;
    }
    // Reached only for a value outside the enumerators listed above.
    return Inactive;
}

} // namespace ekyc
