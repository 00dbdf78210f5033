/*
 * Tests the one shared AppLifecycle instance from two sides: Qt's application-state signal driving
 * it, and tests setting its state directly. The instance lives for the whole process, so each test
 * first sets a known starting state rather than relying on what an earlier test left behind.
 */
#include "platform/AppLifecycle.h"

#include <QtTest>

using namespace ekyc;

class TestAppLifecycle final : public QObject
{
    Q_OBJECT

private slots:
    void fedFromApplicationState_data()
    {
        QTest::addColumn<Qt::ApplicationState>("qt");
        QTest::addColumn<AppLifecycle::State>("state");
        QTest::newRow("active") << Qt::ApplicationActive << AppLifecycle::Resumed;
        QTest::newRow("inactive") << Qt::ApplicationInactive << AppLifecycle::Inactive;
        QTest::newRow("hidden") << Qt::ApplicationHidden << AppLifecycle::Paused;
        QTest::newRow("suspended") << Qt::ApplicationSuspended << AppLifecycle::Paused;
    }
    void fedFromApplicationState()
    {
        QFETCH(Qt::ApplicationState, qt);
        QFETCH(AppLifecycle::State, state);
        AppLifecycle &lifecycle = AppLifecycle::instance();
        // Detached differs from every expected state in the table, so the emitted Qt state always
        // counts as a change and the spy should see exactly one signal.
        lifecycle.setState(AppLifecycle::Detached);
        QSignalSpy spy(&lifecycle, &AppLifecycle::stateChanged);
        emit qGuiApp->applicationStateChanged(qt);
        QCOMPARE(lifecycle.state(), state);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<AppLifecycle::State>(), state);
    }

    void drivenByTestsReportsChangesOnly()
    {
        AppLifecycle &lifecycle = AppLifecycle::instance();
        lifecycle.setState(AppLifecycle::Resumed);
        QList<AppLifecycle::State> seen;
        auto c = connect(&lifecycle, &AppLifecycle::stateChanged, [&](AppLifecycle::State s) { seen << s; });
        // Starting from Resumed makes the first Inactive a change. The second Paused repeats the
        // current state and appears only once in the expected list, so setting an unchanged state
        // must emit nothing.
        for (auto s : {AppLifecycle::Inactive, AppLifecycle::Paused, AppLifecycle::Paused, AppLifecycle::Resumed,
                       AppLifecycle::Detached})
            lifecycle.setState(s);
        disconnect(c);
        QCOMPARE(seen, (QList<AppLifecycle::State>{AppLifecycle::Inactive, AppLifecycle::Paused,
                                                   AppLifecycle::Resumed, AppLifecycle::Detached}));
    }
};

QTEST_MAIN(TestAppLifecycle)
#include "tst_applifecycle.moc"
