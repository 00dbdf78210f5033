/*
 * Checks pickRowsOnReaderPress through the ScreenReader helper. A screen reader's press on a row
 * of the hooked list calls the callback with that row's current index, including after the model's
 * rows are replaced. An unhooked list in the same window keeps Qt's own row interface, offers no
 * press action and never calls the callback.
 */
#include "ControlHarness.h"
#include "ScreenReader.h"

#include "components/AccessibleRows.h"

#include <QAccessible>
#include <QListView>
#include <QStringListModel>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

class TestAccessibleRows final : public QObject
{
    Q_OBJECT

private slots:
    // The reader's press picks a row of the module's list, whatever its rows are now; a host's own
    // list beside it keeps Qt's rows, which only select.
    void readerPressPicksOnlyTheModulesRows()
    {
        ScreenReader reader;
        ControlHarness harness;
        QStringListModel names({QStringLiteral("Hà Nội"), QStringLiteral("Huế")});
        auto *list = new QListView;
        list->setModel(&names);
        QList<int> picked;
        // The list is hooked before it joins the window, and each picked row index is recorded in
        // order.
        pickRowsOnReaderPress(list, [&](int row) { picked << row; });
        // Added straight to the column; place then adds the host's list below it, along with the
        // stretch, and shows the window.
        harness.column->addWidget(list);
        QStringListModel hostNames({QStringLiteral("Của ứng dụng")});
        auto *hostList = harness.place(new QListView);
        hostList->setModel(&hostNames);
        QWidget *root = harness.window.get();

        // QTRY, because the accessible rows appear only once the shown window has been laid out.
        QTRY_VERIFY(ScreenReader::find(root, QStringLiteral("ListItem \"Huế\"")));
        QVERIFY(ScreenReader::act(root, QStringLiteral("ListItem \"Huế\"")));
        QCOMPARE(picked, QList<int>{1});

        // New rows are heard and picked by what they are now.
        names.setStringList({QStringLiteral("Đà Nẵng"), QStringLiteral("Cần Thơ"), QStringLiteral("Vinh")});
        QTRY_VERIFY(ScreenReader::find(root, QStringLiteral("ListItem \"Vinh\"")));
        QVERIFY(!ScreenReader::find(root, QStringLiteral("ListItem \"Huế\"")));
        QVERIFY(ScreenReader::act(root, QStringLiteral("ListItem \"Vinh\"")));
        // "Vinh" is index 2 of the new list, so a picked index follows the current rows, not the
        // old ones.
        QCOMPARE(picked, (QList<int>{1, 2}));

        // The first row of the host's own list, taken from Qt's accessible tree.
        QAccessibleInterface *hostRow = QAccessible::queryAccessibleInterface(hostList)->child(0);
        QVERIFY(hostRow && hostRow->actionInterface());
        QVERIFY(!hostRow->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Acting on the host's row leaves picked unchanged.
        QVERIFY(ScreenReader::act(hostRow));
        QCOMPARE(picked, (QList<int>{1, 2}));
    }
};

QTEST_MAIN(TestAccessibleRows)
#include "tst_accessiblerows.moc"
