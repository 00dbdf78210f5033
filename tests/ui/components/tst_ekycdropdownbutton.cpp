#include "ControlHarness.h"
#include "ScreenReader.h"
#include "UiActions.h"

#include "components/EKycColors.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycPageBody.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// Notes the keys that reach the window under the menu.
class KeyWatch : public QObject
{
public:
    explicit KeyWatch(QList<int> &keys) : keys_(keys) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys_ << static_cast<QKeyEvent *>(event)->key();
        return false;
    }

private:
    QList<int> &keys_;
};

} // namespace

class TestEKycDropDownButton final : public QObject
{
    Q_OBJECT

private:
    static const QList<EKycDropDownButtonModel> ranges()
    {
        // Ids need not be positions: the callback gets the id.
        return {{10, QStringLiteral("Tất cả"), QStringLiteral("")},
                {11, QStringLiteral("3 đến 6 số"), QStringLiteral("3-6")},
                {12, QStringLiteral("7 đến 9 số"), QStringLiteral("7-9")},
                {13, QStringLiteral("13 đến 15 số"), QStringLiteral("13-15")}};
    }

private slots:
    void initTestCase() { Fonts::registerAll(); }

    void pickCallsBackAndKeepsSelection()
    {
        QList<int> calls;
        ControlHarness harness;
        auto *dropDown = harness.place(new EKycDropDownButton(ranges(), 2, [&](int id) { calls << id; }));
        QCOMPARE(dropDown->shownName(), QStringLiteral("7 đến 9 số"));

        QVERIFY(tapEntry(dropDown->comboBox(), 0));
        QCOMPARE(calls, QList<int>{10});
        // Shows what the caller asked for until it configures the control again.
        QCOMPARE(dropDown->shownName(), QStringLiteral("7 đến 9 số"));

        // The entry already shown still calls back.
        QVERIFY(tapEntry(dropDown->comboBox(), 2));
        QCOMPARE(calls, (QList<int>{10, 12}));

        dropDown->configure(ranges(), 0, [&](int id) { calls << id; });
        QCOMPARE(dropDown->shownName(), QStringLiteral("Tất cả"));
    }

    // A customer with a screen reader opens the menu and presses an entry: it is picked as a tap
    // picks it, and the menu closes.
    void readerPressPicksAnEntry()
    {
        ScreenReader reader;
        QList<int> calls;
        ControlHarness harness;
        auto *dropDown = harness.place(new EKycDropDownButton(ranges(), 2, [&](int id) { calls << id; }));
        dropDown->setTitle(QStringLiteral("Độ dài"));
        QWidget *root = harness.window.get();
        QVERIFY(ScreenReader::act(root, QStringLiteral("ComboBox \"Độ dài, 7 đến 9 số\"")));
        QTRY_VERIFY(ScreenReader::find(root, QStringLiteral("ListItem \"13 đến 15 số\"")));
        QVERIFY(ScreenReader::act(root, QStringLiteral("ListItem \"13 đến 15 số\"")));
        QCOMPARE(calls, QList<int>{13});
        QTRY_VERIFY(!ScreenReader::find(root, QStringLiteral("ListItem")));
        QCOMPARE(ScreenReader::controls(root), QStringList{"ComboBox \"Độ dài, 7 đến 9 số\""});
    }

    void callerRebuildsInsideTheCallback()
    {
        ControlHarness harness;
        auto *dropDown = harness.place(new EKycDropDownButton);
        std::function<void(int)> onChanged = [&](int id) {
            dropDown->configure(ranges(), id - 10, onChanged);
        };
        dropDown->configure(ranges(), 2, onChanged);
        QVERIFY(tapEntry(dropDown->comboBox(), 3));
        QCOMPARE(dropDown->shownName(), QStringLiteral("13 đến 15 số"));
    }

    void closingWithoutPickCallsNothing()
    {
        int calls = 0;
        ControlHarness harness;
        auto *dropDown = harness.place(new EKycDropDownButton(ranges(), 1, [&](int) { ++calls; }));
        dropDown->comboBox()->showPopup();
        dropDown->comboBox()->hidePopup();
        QCOMPARE(calls, 0);
        QCOMPARE(dropDown->shownName(), QStringLiteral("3 đến 6 số"));
    }

    // A finger drawn across an open list that has nothing to scroll picks nothing and leaves the list
    // open, as a drag across a longer list does; a tap then picks.
    void fingerMovedInAShortListPicksNothing_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<QPoint>("way");
        QTest::newRow("down onto another entry") << 0 << QPoint(0, 100);
        QTest::newRow("up onto another entry") << 3 << QPoint(0, -100);
        QTest::newRow("sideways") << 2 << QPoint(120, 0);
    }
    void fingerMovedInAShortListPicksNothing()
    {
        QFETCH(int, fromRow);
        QFETCH(QPoint, way);
        QList<int> calls;
        ControlHarness harness;
        auto *dropDown = harness.place(new EKycDropDownButton(ranges(), 1, [&](int id) { calls << id; }));
        QVERIFY(tap(dropDown, QPoint(dropDown->width() / 4, dropDown->height() / 2)));
        QAbstractItemView *view = dropDown->comboBox()->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);

        const QPoint from = view->visualRect(view->model()->index(fromRow, 0)).center();
        QVERIFY(view->viewport()->rect().contains(from + way));
        dragAt(view->viewport(), from, from + way);
        QVERIFY(view->isVisible());
        QCOMPARE(calls, QList<int>());

        QVERIFY(tapRow(view, view->model()->index(1, 0)));
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(calls, QList<int>{11});
    }

    // The phone's back key and Escape close an open menu and go no further: the screen under it
    // keeps them and nothing is picked.
    void keyClosesTheMenuOnly_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("back") << Qt::Key_Back;
        QTest::newRow("Escape") << Qt::Key_Escape;
    }
    void keyClosesTheMenuOnly()
    {
        QFETCH(Qt::Key, key);
        int calls = 0;
        ControlHarness harness;
        auto *dropDown = harness.place(new EKycDropDownButton(ranges(), 1, [&](int) { ++calls; }));
        QList<int> keysBelow;
        KeyWatch watch(keysBelow);
        harness.window->installEventFilter(&watch);
        QVERIFY(tap(dropDown));
        QAbstractItemView *view = dropDown->comboBox()->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        pressKey(harness.window.get(), key);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(keysBelow, QList<int>());
        QCOMPARE(calls, 0);
        QCOMPARE(dropDown->shownName(), QStringLiteral("3 đến 6 số"));
    }

    // On a desktop host a mouse wheel over a closed drop-down scrolls the page around it, both ways,
    // and leaves the answer alone.
    void wheelScrollsThePageNotTheAnswer()
    {
        int calls = 0;
        QWidget window;
        window.resize(375, 400);
        auto *body = new EKycPageBody(&window, EKycPageBody::Scrolls);
        body->addGap(100);
        auto *dropDown = new EKycDropDownButton(ranges(), 1, [&](int) { ++calls; });
        body->addWithMargins(dropDown);
        body->addGap(2000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QScrollBar *page = body->scrollArea()->verticalScrollBar();
        const QPoint at = dropDown->mapTo(&window, dropDown->rect().center());

        wheelAt(&window, at, 1);
        QTRY_VERIFY(page->value() > 0);
        const int down = page->value();
        wheelAt(&window, at, -1);
        QTRY_COMPARE(page->value(), 0);
        wheelAt(&window, at, 2);
        QTRY_VERIFY(page->value() > down);
        QCOMPARE(calls, 0);
        QCOMPARE(dropDown->shownName(), QStringLiteral("3 đến 6 số"));
    }

    void fillsTheRowInAGreyBox()
    {
        ControlHarness harness;
        auto *dropDown = harness.place(new EKycDropDownButton(ranges(), 0, [](int) {}));
        QCOMPARE(dropDown->width(), 375 - 32);
        QCOMPARE(dropDown->height(), 48);
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*dropDown), {8, 4}), EKycColors::inputFill);
    }
};

QTEST_MAIN(TestEKycDropDownButton)
#include "tst_ekycdropdownbutton.moc"
