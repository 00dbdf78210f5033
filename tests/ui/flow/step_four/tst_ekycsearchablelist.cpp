/*
 * Drives the searchable list page directly through EKycSearchableList::pick, shown over a
 * PickerFixture page. Each test opens the page over a few place entries, or a replaced set, then
 * taps, types, drags or goes back. Finally it awaits the pick task, which ends with the tapped
 * entry, or std::nullopt when the page is left by back. Each test ends the page by a tap or a back
 * before waiting, so no task is left pending when the fixture is reset in cleanup.
 */
#include "PickerFixture.h"

#include "UiActions.h"
#include "WaitForTask.h"

#include "components/EKycTextInput.h"
#include "core/NavigatorHelper.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

// The list page as the pickers use it: it opens with every entry, narrows at each keystroke, and
// closes with the row tapped, or with nothing by its back row or the system back.
class TestEKycSearchableList final : public QObject
{
    Q_OBJECT

    std::unique_ptr<PickerFixture> fx;
    // Tests may clear or refill these before calling open, which reads them when the page opens.
    QList<EKycSearchableListModel> entries{
        EKycSearchableListModel::of("01", "Hà Nội"),
        EKycSearchableListModel::of("48", "Đà Nẵng"),
        EKycSearchableListModel::of("79", "Thành phố Hồ Chí Minh"),
        EKycSearchableListModel::of("66", "Đắk Lắk"),
    };

    // Opens the page over the fixture's page; the task ends when it closes.
    QCoro::Task<std::optional<EKycSearchableListModel>> open()
    {
        // Starting the task shows the page; settle lets it appear before a test looks it up with
        // fx->list.
        auto task = EKycSearchableList::pick(Context::of(fx->page), entries);
        PickerFixture::settle();
        return task;
    }

    // Reads the rows as the view shows them, after any filter, from its QStringListModel.
    static QStringList shownRows(EKycSearchableList *list)
    {
        const auto *model = qobject_cast<QStringListModel *>(list->listView()->model());
        return model->stringList();
    }

private slots:
    void init() { fx = std::make_unique<PickerFixture>(); }
    void cleanup() { fx.reset(); }

    // The page shows all four entries with an empty field, and opening it adds no entry to the
    // routing history.
    void opensWithEveryEntryOutsideTheHistory()
    {
        const QStringList history = NavigatorHelper::routingHistory();
        auto picking = open();
        EKycSearchableList *list = fx->list();
        QVERIFY(list);
        QCOMPARE(shownRows(list), (QStringList{"Hà Nội", "Đà Nẵng", "Thành phố Hồ Chí Minh", "Đắk Lắk"}));
        QCOMPARE(list->searchField()->lineEdit()->placeholderText(), QStringLiteral("Tìm kiếm"));
        QCOMPARE(list->searchField()->text(), QString());
        QCOMPARE(NavigatorHelper::routingHistory(), history);
        fx->back();
        QCOMPARE(waitForTask(std::move(picking)), std::nullopt);
    }

    // "da" matches Đà Nẵng and Đắk Lắk through their plain names; adding " n" leaves only Đà Nẵng.
    // Four backspaces erase the four typed characters and all four rows return.
    void typingNarrowsAndWidens()
    {
        auto picking = open();
        EKycSearchableList *list = fx->list();
        QLineEdit *edit = list->searchField()->lineEdit();
        QVERIFY(tap(edit));
        typeText(edit, QStringLiteral("da"));
        QCOMPARE(shownRows(list), (QStringList{"Đà Nẵng", "Đắk Lắk"}));
        typeText(edit, QStringLiteral(" n"));
        QCOMPARE(shownRows(list), QStringList{"Đà Nẵng"});
        for (int i = 0; i < 4; ++i)
            pressKey(edit, Qt::Key_Backspace);
        QCOMPARE(shownRows(list).size(), 4);
        fx->back();
        waitForTask(std::move(picking));
    }

    // The upper-case "LAK" matches only Đắk Lắk, so row 0 of the filtered view is entry 66, not Hà
    // Nội, which heads the full list.
    void firstRowAfterSearchIsTheFirstMatch()
    {
        auto picking = open();
        EKycSearchableList *list = fx->list();
        list->search(QStringLiteral("LAK"));
        QListView *view = list->listView();
        QVERIFY(tapRow(view, view->model()->index(0, 0)));
        const std::optional<EKycSearchableListModel> picked = waitForTask(std::move(picking));
        QVERIFY(picked);
        QCOMPARE(picked->code, QStringLiteral("66"));
        QCOMPARE(picked->name, QStringLiteral("Đắk Lắk"));
        // After the tap the page has closed by itself.
        QVERIFY(!fx->list());
    }

    // The shell's back closes the list with no entry and leaves the fixture's page on top of the
    // navigator.
    void systemBackGivesNothing()
    {
        auto picking = open();
        QVERIFY(fx->shell->back());
        QCOMPARE(waitForTask(std::move(picking)), std::nullopt);
        QCOMPARE(fx->shell->navigator().top()->widget(), fx->page);
    }

    // A drag that starts on the search field, resting first or not, takes no focus (no keyboard);
    // a tap then gives it the focus.
    void dragFromTheSearchFieldTakesNoFocus_data()
    {
        QTest::addColumn<int>("restMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("after a rest") << 600;
    }
    // A 600 ms rest holds the press still before the drag moves; a rest of 0 moves at once.
    void dragFromTheSearchFieldTakesNoFocus()
    {
        QFETCH(int, restMs);
        auto picking = open();
        EKycSearchableList *list = fx->list();
        QLineEdit *field = list->searchField()->lineEdit();
        const QPoint from = field->rect().center();
        dragAt(field, from, from + QPoint(0, 120), restMs);
        QVERIFY(!field->hasFocus());
        QVERIFY(tap(field));
        QVERIFY(field->hasFocus());
        fx->back();
        waitForTask(std::move(picking));
    }

    // Focus given by a tap is lost when the shell is tapped outside the field.
    void tapOutsideTheFieldDropsTheFocus()
    {
        auto picking = open();
        EKycSearchableList *list = fx->list();
        QVERIFY(tap(list->searchField()->lineEdit()));
        QVERIFY(list->searchField()->hasInputFocus());
        // A point 8 pixels above the field's middle, mapped into shell coordinates, so it lies
        // outside the field.
        const QPoint gap = list->searchField()->mapTo(fx->shell.get(), QPoint(list->searchField()->width() / 2, -8));
        tapAt(fx->shell.get(), gap);
        QVERIFY(!list->searchField()->hasInputFocus());
        fx->back();
        waitForTask(std::move(picking));
    }

    // A country's provinces fill more than the page, and every row fits its width: a finger drawn
    // sideways picks nothing and moves nothing, and each row's text stays in view.
    void longListStaysPutSideways()
    {
        // 63 entries are more than the page fits, so the vertical scroll bar gets a range, which
        // QTRY waits for.
        entries.clear();
        for (int code = 1; code <= 63; ++code)
            entries << EKycSearchableListModel::of(QString::number(code), QStringLiteral("Tỉnh %1").arg(code));
        auto picking = open();
        EKycSearchableList *list = fx->list();
        QListView *view = list->listView();
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
        QWidget *viewport = view->viewport();
        const QPoint middle = viewport->rect().center();
        // Drags 120 px left, then right. The page stays open (no row picked), and the horizontal
        // scroll stays at 0.
        for (const int way : {-120, 120}) {
            dragAt(viewport, middle, middle + QPoint(way, 0));
            QCOMPARE(fx->list(), list);
            QCOMPARE(view->horizontalScrollBar()->value(), 0);
        }
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        // The first row lies wholly inside the viewport, so its text is in view.
        QVERIFY(viewport->rect().contains(view->visualRect(view->model()->index(0, 0))));
        fx->back();
        QCOMPARE(waitForTask(std::move(picking)), std::nullopt);
    }

    // An empty list shows no rows, takes a search without failing, and gives nothing on back.
    void emptyList()
    {
        entries.clear();
        auto picking = open();
        QVERIFY(shownRows(fx->list()).isEmpty());
        fx->list()->search(QStringLiteral("x"));
        fx->back();
        QCOMPARE(waitForTask(std::move(picking)), std::nullopt);
    }
};

QTEST_MAIN(TestEKycSearchableList)
#include "tst_ekycsearchablelist.moc"
