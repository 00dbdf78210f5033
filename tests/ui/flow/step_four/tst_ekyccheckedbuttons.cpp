/*
 * Tests EKycCheckedButtons on the host page of a fresh PickerFixture, which init builds before
 * every test and cleanup drops after it. Each test builds a row through make (or directly), lets
 * events settle, then checks three things: what is drawn, read from each button's isSelected; what
 * a tap reports, collected as tags in `changed`; and what a later configure call does to the
 * selection. Taps are sent to the shell window at points mapped from button coordinates, so they
 * reach whatever widget lies at that spot, as a finger would.
 */
#include "PickerFixture.h"
#include "ScreenReader.h"

#include "UiActions.h"

#include "flow/step_four/components/EKycCheckedButton.h"
#include "flow/step_four/components/EKycCheckedButtons.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace ekyc;
using namespace ekyc::test;

// A row of options: the selection drawn, what a tap does (also in the gap after an option), and
// that the screen's next configuration takes the selection back.
class TestEKycCheckedButtons final : public QObject
{
    Q_OBJECT

    std::unique_ptr<PickerFixture> fx;
    // Set by make, or directly in the wrap test; it lives on the host page of the current fixture.
    EKycCheckedButtons *row = nullptr;
    // Tags the row's callback reported, in the order the taps arrived; cleared in init.
    QStringList changed;

    // Builds models with ids 0..count-1, tags "0", "1", … and labels taken from the three names,
    // so count may not exceed 3. For example, models(2) gives {0, "Nam   ", "0"} and {1, "Nữ",
    // "1"}. The first label's trailing spaces are not in what a screen reader hears: the checks
    // below expect "Nam".
    static QList<EKycCheckedButtonModel> models(int count)
    {
        const QStringList names{"Nam   ", "Nữ", "Khác"};
        QList<EKycCheckedButtonModel> out;
        for (int i = 0; i < count; ++i)
            out.append({i, names.at(i), QString::number(i)});
        return out;
    }

    // Settling lets the layout run, so the buttons have their geometry before any test measures or
    // taps them.
    void make(int count, int selected)
    {
        row = new EKycCheckedButtons(models(count), [this](const EKycCheckedButtonModel &m) { changed << m.tag; }, selected);
        fx->page->place(row);
        PickerFixture::settle();
    }

    QList<bool> drawnSelected() const
    {
        QList<bool> out;
        for (EKycCheckedButton *button : row->buttons())
            out << button->isSelected();
        return out;
    }

    // `inButton` is in the button's own coordinates. Mapping it to the shell sends the tap through
    // the window at that point, so a point past the box still lands on whichever button covers it.
    void tap(int position, QPoint inButton)
    {
        EKycCheckedButton *button = row->buttons().at(position);
        tapAt(fx->shell.get(), button->mapTo(fx->shell.get(), inButton));
        PickerFixture::settle();
    }

private slots:
    void init()
    {
        fx = std::make_unique<PickerFixture>();
        changed.clear();
    }
    void cleanup() { fx.reset(); }

    // Out-of-range selections (-1 and 5) draw nothing; an empty row draws no buttons.
    void selection_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<bool>>("drawn");
        QTest::newRow("none") << 2 << -1 << QList<bool>{false, false};
        QTest::newRow("second") << 2 << 1 << QList<bool>{false, true};
        QTest::newRow("outside the list") << 2 << 5 << QList<bool>{false, false};
        QTest::newRow("one option") << 1 << 0 << QList<bool>{true};
        QTest::newRow("empty") << 0 << -1 << QList<bool>{};
    }
    void selection()
    {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(QList<bool>, drawn);
        make(count, selected);
        QCOMPARE(drawnSelected(), drawn);
        for (qsizetype i = 0; i < row->buttons().size(); ++i)
            QCOMPARE(row->buttons().at(i)->isLast(), i == row->buttons().size() - 1);
        // A lone option is also the last one, and the test expects it to be exactly as wide as its
        // box.
        if (count == 1)
            QCOMPARE(row->buttons().first()->width(), row->buttons().first()->boxRect().width());
    }

    void tapSelectsAtOnceAndReports()
    {
        make(2, -1);
        // (10, 24) in button coordinates lies on the box of option 1.
        tap(1, {10, 24});
        QCOMPARE(drawnSelected(), (QList<bool>{false, true}));
        QCOMPARE(row->selected(), 1);
        QCOMPARE(changed, QStringList{"1"});
        // The selected option again: reported again.
        tap(1, {10, 24});
        QCOMPARE(changed, (QStringList{"1", "1"}));
        // The gap after the first option belongs to it.
        EKycCheckedButton *first = row->buttons().at(0);
        // x is the box's right edge plus half of trailingGap, the middle of the gap after option
        // 0. With a right edge of 80 and a gap of 16, that is 88, still inside the first button.
        tap(0, {first->boxRect().right() + EKycCheckedButton::trailingGap / 2, 24});
        QCOMPARE(changed.last(), QStringLiteral("0"));
        QCOMPARE(drawnSelected(), (QList<bool>{true, false}));
    }

    // A press can make the screen configure the row again (a field loses its focus to the option):
    // the tap lands.
    void tapSurvivesAConfigurationOfTheSameRow()
    {
        // The field's editingFinished calls configure with selection 0, as the screen does when a
        // field loses its focus.
        make(2, 0);
        auto *field = new QLineEdit;
        fx->page->place(field);
        connect(field, &QLineEdit::editingFinished, this, [this] {
            row->configure(models(2), [this](const EKycCheckedButtonModel &m) { changed << m.tag; }, 0);
        });
        // The field can only take focus in an active window.
        fx->shell->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx->shell.get()));
        QVERIFY(ekyc::tap(field));
        QVERIFY(field->hasFocus());
        // This press moves focus off the field, so configure runs in the middle of the tap. Even
        // so, the tap must report "1" and leave option 1 drawn, although configure asked for 0.
        tap(1, QPoint(10, 24));
        QVERIFY(!field->hasFocus());
        PickerFixture::settle();
        QCOMPARE(changed, QStringList{"1"});
        QCOMPARE(drawnSelected(), (QList<bool>{false, true}));
    }

    // Options wider than the screen go on to a next line, whole and tappable, instead of widening
    // the page past the screen.
    void optionsThatDoNotFitWrap()
    {
        fx->shell->resize(360, 812);
        const QList<EKycCheckedButtonModel> places{{0, QStringLiteral("Tại địa chỉ hiện tại"), QStringLiteral("current_address")},
                                                   {1, QStringLiteral("Tại chi nhánh"), QStringLiteral("branch")}};
        row = new EKycCheckedButtons(places, [this](const EKycCheckedButtonModel &m) { changed << m.tag; }, 0);
        fx->page->place(row);
        PickerFixture::settle();
        EKycCheckedButton *first = row->buttons().at(0);
        EKycCheckedButton *second = row->buttons().at(1);
        QVERIFY(first->sizeHint().width() + second->sizeHint().width() > row->width());
        QCOMPARE(fx->page->width(), 360);
        // The second option starts a new line at x 0, below the first, whole and inside the row.
        QCOMPARE(second->x(), 0);
        QVERIFY(second->y() >= first->geometry().bottom());
        QVERIFY(row->rect().contains(second->geometry()));
        QCOMPARE(second->size(), second->sizeHint());
        tap(1, {10, 24});
        QCOMPARE(changed, QStringList{"branch"});

        // Room enough: one line again.
        fx->shell->resize(420, 812);
        PickerFixture::settle();
        QCOMPARE(row->buttons().at(1)->y(), row->buttons().at(0)->y());
        // On one line, the row is exactly one button high.
        QCOMPARE(row->height(), row->buttons().at(0)->height());
    }

    void aChoiceChangesInPlace_data()
    {
        QTest::addColumn<int>("selected");
        QTest::newRow("none chosen") << -1;
        QTest::newRow("the other chosen") << 0;
    }
    // A screen reader's choice, and then the screen's, change the options it stands on, which say so
    // themselves; none is made anew.
    void aChoiceChangesInPlace()
    {
        QFETCH(int, selected);
        // Records the accessibility events the row sends while it is alive.
        ScreenReader reader;
        make(2, selected);
        QList<QAccessible::Id> nodes;
        QList<QPointer<QObject>> options;
        // Keeps each option's accessible id and object, so sameNodes can later prove neither was
        // rebuilt. A QPointer goes null if its object is deleted.
        for (const QString &name : {QStringLiteral("Nam"), QStringLiteral("Nữ")}) {
            QAccessibleInterface *node = ScreenReader::find(row, QStringLiteral("RadioButton \"%1\"").arg(name));
            QVERIFY(node);
            nodes << QAccessible::uniqueId(node);
            options << node->object();
        }
        // Counts the StateChanged events that flag a checked change on the given option.
        const auto changedChecked = [&](int option) {
            return std::ranges::count_if(reader.sent(), [&](const ScreenReader::Sent &sent) {
                return sent.type == QAccessible::StateChanged && sent.object == options.at(option) && sent.changed.checked;
            });
        };
        // True only while each recorded id still resolves to the same live object and that object
        // is not invisible.
        const auto sameNodes = [&] {
            for (int i = 0; i < 2; ++i) {
                QAccessibleInterface *node = QAccessible::accessibleInterface(nodes.at(i));
                if (!options.at(i) || !node || node->object() != options.at(i) || node->state().invisible)
                    return false;
            }
            return true;
        };

        // Drops the events sent while the row was being built.
        reader.clearTold();
        QVERIFY(ScreenReader::act(QAccessible::accessibleInterface(nodes.at(1))));
        PickerFixture::settle();
        QVERIFY(sameNodes());
        QCOMPARE(ScreenReader::controls(row), (QStringList{"RadioButton \"Nam\" unchecked", "RadioButton \"Nữ\" checked"}));
        QCOMPARE(changedChecked(1), 1);
        // Option 0 reports a checked change only when it was checked before the choice.
        QCOMPARE(changedChecked(0), selected == 0 ? 1 : 0);
        QCOMPARE(changed, QStringList{"1"});

        // The screen's rebuild with the same choice changes nothing; with another, the same options.
        reader.clearTold();
        // Same selection as the current one: the test expects no events at all. The empty callback
        // is allowed here.
        row->configure(models(2), {}, 1);
        PickerFixture::settle();
        QVERIFY(reader.sent().isEmpty());
        // Moving the selection to 0 makes both options report, each exactly once.
        row->configure(models(2), {}, 0);
        PickerFixture::settle();
        QVERIFY(sameNodes());
        QCOMPARE(ScreenReader::controls(row), (QStringList{"RadioButton \"Nam\" checked", "RadioButton \"Nữ\" unchecked"}));
        QCOMPARE(changedChecked(0), 1);
        QCOMPARE(changedChecked(1), 1);
    }

    // The tap selects option 0, but the later configure with -1 decides what is drawn.
    void screenConfigurationWins()
    {
        make(2, -1);
        tap(0, {10, 24});
        row->configure(models(2), [this](const EKycCheckedButtonModel &m) { changed << m.tag; }, -1);
        QCOMPARE(drawnSelected(), (QList<bool>{false, false}));
    }
};

QTEST_MAIN(TestEKycCheckedButtons)
#include "tst_ekyccheckedbuttons.moc"
