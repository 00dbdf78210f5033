#include "FakeClock.h"
#include "UiActions.h"
#include "core/ModuleRoutes.h"
#include "core/NavigatorHelper.h"
#include "core/ToastHelper.h"
#include "platform/AppShell.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace ekyc;

class TestToastHelper final : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<AppShell> shell;

    Context context() { return Context::of(&shell->navigator()); }
    int toasts() { return shell->overlay().toastCount(); }

    QList<QLabel *> toastLabels()
    {
        QList<QLabel *> open;
        for (QLabel *label : shell->overlay().findChildren<QLabel *>("toastMessage"))
            if (label->isVisible())
                open << label;
        return open;
    }

private slots:
    void init()
    {
        clock = std::make_unique<FakeClock>();
        shell = std::make_unique<AppShell>();
        shell->resize(390, 844);
        shell->setFont(QFont(QStringLiteral("svn_gilroy")));
        ModuleRoutes().installInto(shell->navigator());
        shell->navigator().pushNamed("/");
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    }
    void cleanup()
    {
        shell.reset();
        clock.reset();
    }

    void closesAfter1200ms()
    {
        ToastHelper::show(context(), "Xin chào");
        QCOMPARE(toasts(), 1);
        QCOMPARE(toastLabels().value(0)->text(), QStringLiteral("Xin chào"));
        clock->advance(1199);
        QCOMPARE(toasts(), 1);
        clock->advance(1);
        QCOMPARE(toasts(), 0);
    }

    // Each toast closes itself only: the first toast's timer must not close the second one.
    void toastsInARowEachCloseThemselves()
    {
        ToastHelper::showError(context(), "Đã có lỗi xảy ra, vui lòng thử lại");
        clock->advance(300);
        ToastHelper::show(context(), "Đã có lỗi xảy ra vui lòng thử lại sau");
        QCOMPARE(toasts(), 2);
        clock->advance(900);
        QCOMPARE(toasts(), 1);
        QCOMPARE(toastLabels().value(0)->text(), QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau"));
        clock->advance(300);
        QCOMPARE(toasts(), 0);
    }

    void closedByTheUserEarly()
    {
        ToastHelper::show(context(), "first");
        clock->advance(100);
        tapAt(shell.get(), QPoint(195, 100));
        QCOMPARE(toasts(), 0);
        clock->advance(100);
        ToastHelper::show(context(), "second");
        clock->advance(1000); // the first toast's time is up: nothing of its own is left to close
        QCOMPARE(toasts(), 1);
        clock->advance(200);
        QCOMPARE(toasts(), 0);
    }

    void pagePopsNeverCloseAToast()
    {
        NavigatorHelper::pushNamed(context(), "/step_one");
        ToastHelper::show(context(), "message");
        NavigatorHelper::pop(context());
        QCOMPARE(toasts(), 1);
        QCOMPARE(*shell->navigator().top()->settings().name, QStringLiteral("/"));
        clock->advance(1200);
        QCOMPARE(toasts(), 0);
        QCOMPARE(shell->navigator().depth(), 1);
    }

    // Only the message box takes taps; one on the transparent rest of the toast's strip at the bottom
    // reaches what lies beneath. Either closes the toast, so the next tap on the box's place reaches
    // what lies beneath too.
    void onlyTheMessageBoxTakesTaps_data()
    {
        QTest::addColumn<bool>("onBox");
        QTest::newRow("on the box") << true;
        QTest::newRow("under the box") << false;
    }
    void onlyTheMessageBoxTakesTaps()
    {
        QFETCH(bool, onBox);
        auto *button = new QPushButton("under", shell->navigator().top()->widget());
        button->setGeometry(0, 844 - 150, 390, 150);
        button->show();
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        ToastHelper::showError(context(), "Lỗi, không quay được video");
        QLabel *box = toastLabels().value(0);
        QVERIFY(box);
        const QRect shown(box->mapTo(shell.get(), QPoint()), box->size());
        QVERIFY(shown.bottom() < 844 - 50 - 4);
        tapAt(shell.get(), onBox ? shown.center() : QPoint(shown.center().x(), 844 - 50 - 2));
        QCOMPARE(toasts(), 0);
        QCOMPARE(clicks, onBox ? 0 : 1);
        tapAt(shell.get(), shown.center());
        QCOMPARE(clicks, onBox ? 1 : 2);
    }

    // A tap closes the toast it lands on; the one beneath keeps its own time.
    void aTapClosesOnlyTheToastTapped()
    {
        ToastHelper::showError(context(), "Đã có lỗi xảy ra, vui lòng thử lại");
        clock->advance(300);
        ToastHelper::show(context(), "Đã có lỗi xảy ra vui lòng thử lại sau");
        QLabel *top = toastLabels().value(1);
        QVERIFY(top);
        tapAt(shell.get(), top->mapTo(shell.get(), top->rect().center()));
        QCOMPARE(toasts(), 1);
        QCOMPARE(toastLabels().value(0)->text(), QStringLiteral("Đã có lỗi xảy ra, vui lòng thử lại"));
        clock->advance(899);
        QCOMPARE(toasts(), 1);
        clock->advance(1);
        QCOMPARE(toasts(), 0);
    }

    // A finger's second tap right after the first reaches the widgets as a double click: it closes the
    // toast then on top as the first tap did.
    void quickTapsCloseOneToastEach()
    {
        ToastHelper::showError(context(), "Đã có lỗi xảy ra, vui lòng thử lại");
        ToastHelper::show(context(), "Đã có lỗi xảy ra vui lòng thử lại sau");
        QLabel *top = toastLabels().value(1);
        QVERIFY(top);
        const QPoint at = top->mapTo(shell.get(), top->rect().center());
        tapAt(shell.get(), at);
        QCOMPARE(toasts(), 1);
        tapAt(shell.get(), at);
        QCOMPARE(toasts(), 0);
    }

    // Server messages are text: markup in them is shown as written, never as a heading or a link.
    void messageIsPlainText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("heading") << "<h1>Lỗi hệ thống</h1>";
        QTest::newRow("link") << "Xem <a href=\"https://example.com/x\">tại đây</a>";
        QTest::newRow("entity and signs") << "1 &lt; 2 & 3 > 2";
    }
    void messageIsPlainText()
    {
        QFETCH(QString, message);
        ToastHelper::showError(context(), message);
        QLabel *label = toastLabels().value(0);
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), message);
    }

    void fillByStyle_data()
    {
        QTest::addColumn<bool>("error");
        QTest::newRow("normal: black 0xB2000000") << false;
        QTest::newRow("error: red 0xB2E10700") << true;
    }
    void fillByStyle()
    {
        QFETCH(bool, error);
        ToastHelper::show(context(), "message", error);
        QLabel *label = toastLabels().value(0);
        QVERIFY(label);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(label->font().pixelSize(), 15);
        // The theme's family, as every other text of the module.
        QCOMPARE(label->font().family(), shell->font().family());

        const QColor fill = label->grab().toImage().pixelColor(4, label->height() / 2);
        if (error) {
            QVERIFY2(fill.red() > 150 && fill.green() < 120 && fill.blue() < 120, qPrintable(fill.name()));
        } else {
            QVERIFY2(fill.red() < 120 && fill.green() < 120 && fill.blue() < 120, qPrintable(fill.name()));
        }
    }
};

QTEST_MAIN(TestToastHelper)
#include "tst_toasthelper.moc"
