#include "UiActions.h"

#include "components/EKycAlertDialog.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycPageBody.h"
#include "components/EKycRadio.h"
#include "components/Fonts.h"
#include "components/TouchScrolling.h"
#include "platform/AppShell.h"
#include "platform/Context.h"
#include "platform/Page.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <tuple>

using namespace ekyc;

namespace {

enum class Kind { PageBody, List, DialogMessage, DropDownList };
// What a finger lands on in a page body, or a list's row.
enum class Target { Text, Field, Radio, DropDown, Button, ListRow };
// The number a tap on the page body's radio adds to `acted`.
constexpr int radioTapped = 1000;
// What the page body's drop-down adds to `acted` for each entry picked, plus the entry's id.
constexpr int entryPicked = 2000;
// What the page body's field holds from the start: a customer's answer.
const QString fieldText = QStringLiteral("Số 1 Phố Huế");

// Rows as wide as the list, as the module's lists draw them.
class FullWidthRows : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), 48};
    }
};

// Counts into `*shows` each time `window` is shown.
void countShows(QWidget *window, int *shows)
{
    class Counter : public QObject
    {
    public:
        Counter(QObject *parent, int *shows)
            : QObject(parent)
            , m_shows(shows)
        {
        }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                ++*m_shows;
            return false;
        }

    private:
        int *m_shows;
    };
    window->installEventFilter(new Counter(window, shows));
}

// One kind of scroll view on a shown phone screen, with content far longer than a fling goes, and the
// controls inside it (none in a dialog's message): a tap on one adds its number to `acted`.
struct Screen
{
    std::unique_ptr<AppShell> shell = std::make_unique<AppShell>();
    QAbstractScrollArea *view = nullptr;
    // Where a control of the view lies, by its number, in the viewport's coordinates; none in a
    // dialog's message.
    std::function<QRect(int)> control;
    QList<int> acted;
    QLineEdit *field = nullptr;
    QLabel *text = nullptr;
    EKycRadio *radio = nullptr;
    EKycDropDownButton *dropDown = nullptr;
    // How often the drop-down's list has opened.
    int listOpenings = 0;

    // False when the view did not come up.
    bool show(Kind kind)
    {
        shell->resize(390, 844);
        shell->show();
        auto *page = new Page;
        shell->navigator().push(page);
        switch (kind) {
        case Kind::PageBody: {
            auto *body = new EKycPageBody(page, EKycPageBody::Scrolls);
            field = new QLineEdit(fieldText);
            body->addWithMargins(field);
            text = new QLabel(QStringLiteral("Thông tin cá nhân"));
            body->addWithMargins(text);
            radio = new EKycRadio(false, QStringLiteral("Smart OTP"), [this] { acted << radioTapped; });
            body->addWithMargins(radio);
            dropDown = new EKycDropDownButton({{0, QStringLiteral("Nhận lương"), QString()}, {1, QStringLiteral("Tiết kiệm"), QString()}},
                                              0, [this](int id) { acted << entryPicked + id; });
            body->addWithMargins(dropDown);
            countShows(dropDown->comboBox()->view()->window(), &listOpenings);
            QList<QPushButton *> buttons;
            for (int i = 0; i < 200; ++i) {
                auto *button = new QPushButton(QStringLiteral("Nút %1").arg(i));
                button->setFixedHeight(60);
                QObject::connect(button, &QPushButton::clicked, [this, i] { acted << i; });
                body->addWithMargins(button);
                buttons << button;
            }
            view = body->scrollArea();
            control = [this, buttons](int i) { return QRect(buttons[i]->mapTo(view->viewport(), QPoint()), buttons[i]->size()); };
            break;
        }
        case Kind::List: {
            auto *list = new QListView(page);
            useTouchScrolling(list);
            list->setItemDelegate(new FullWidthRows(list));
            list->setModel(new QStringListModel(rows(300), list));
            (new QVBoxLayout(page))->addWidget(list);
            QObject::connect(list, &QListView::clicked, [this](const QModelIndex &index) { acted << index.row(); });
            view = list;
            control = [list](int i) { return list->visualRect(list->model()->index(i, 0)); };
            break;
        }
        case Kind::DialogMessage: {
            auto *dialog = new EKycAlertDialog(QStringLiteral("Thông báo"), rows(300), {{QStringLiteral("Đồng ý"), [] {}}});
            EKycAlertDialog::show(Context(&shell->navigator()), dialog);
            view = dialog->findChild<QScrollArea *>();
            break;
        }
        case Kind::DropDownList: {
            QList<EKycDropDownButtonModel> items;
            for (int i = 0; i < 300; ++i)
                items.append({i, QStringLiteral("Mục %1").arg(i), QString()});
            auto *dropDown = new EKycDropDownButton(items, 0, [this](int id) { acted << id; });
            (new QVBoxLayout(page))->addWidget(dropDown, 0, Qt::AlignTop);
            if (!QTest::qWaitForWindowExposed(shell.get()) || !tap(dropDown))
                return false;
            auto *list = dropDown->comboBox()->view();
            if (!QTest::qWaitForWindowExposed(list->window()))
                return false;
            view = list;
            control = [list](int i) { return list->visualRect(list->model()->index(i, 0)); };
            break;
        }
        }
        return QTest::qWaitForWindowExposed(shell.get()) && view && view->isVisible();
    }

    static QStringList rows(int count)
    {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << QStringLiteral("Dòng %1").arg(i);
        return texts;
    }

    QWidget *viewport() const { return view->viewport(); }
    // The middle of `target`, in the viewport's coordinates.
    QPoint centre(Target target) const
    {
        const auto middle = [this](QWidget *widget) { return widget->mapTo(viewport(), widget->rect().center()); };
        switch (target) {
        case Target::Text:
            return middle(text);
        case Target::Field:
            return middle(field);
        case Target::Radio:
            return middle(radio);
        case Target::DropDown:
            return middle(dropDown);
        case Target::Button:
        case Target::ListRow:
            return control(3).center();
        }
        return {};
    }
    int position() const { return view->verticalScrollBar()->value(); }
    QScroller::State scroller() const { return QScroller::scroller(viewport())->state(); }
    QPoint middle() const { return viewport()->rect().center(); }
    // How far a finger goes across the view: well inside it, however small it is.
    int stroke() const { return std::min(300, viewport()->height() * 3 / 5); }
    bool stopped() const { return QTest::qWaitFor([this] { return scroller() == QScroller::Inactive; }, 15000); }
    // Where a drag needs to go before the content follows.
    int dragStart() const
    {
        QScroller *s = QScroller::scroller(viewport());
        return qCeil(s->scrollerProperties().scrollMetric(QScrollerProperties::DragStartDistance).toReal() * s->pixelPerMeter().y());
    }
};

void addKinds(bool withControls)
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("page body") << Kind::PageBody;
    QTest::newRow("list") << Kind::List;
    if (!withControls)
        QTest::newRow("dialog message") << Kind::DialogMessage;
    QTest::newRow("open drop-down list") << Kind::DropDownList;
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Target)

class TestTouchScrolling final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::registerAll(); }

    // The content follows the finger (once the drag has started) and stays where the finger lifts.
    void dragScrolls_data() { addKinds(false); }
    void dragScrolls()
    {
        QFETCH(Kind, kind);
        Screen screen;
        QVERIFY(screen.show(kind));
        QCOMPARE(screen.position(), 0);
        const QPoint stroke(0, screen.stroke());
        dragAt(screen.viewport(), screen.middle() + stroke / 2, screen.middle() - stroke / 2);
        QVERIFY(screen.stopped());
        QVERIFY2(screen.position() >= stroke.y() - screen.dragStart() - 2 && screen.position() <= stroke.y(),
                 qPrintable(QString::number(screen.position())));
        const int left = screen.position();
        QTest::qWait(100);
        QCOMPARE(screen.position(), left);
        QVERIFY(screen.acted.isEmpty());
    }

    // A fling goes on after the finger lifts and slows down to a stop; one towards an end stops there,
    // never beyond it.
    void flingGoesOnAndStopsAtTheEnd_data() { addKinds(false); }
    void flingGoesOnAndStopsAtTheEnd()
    {
        QFETCH(Kind, kind);
        Screen screen;
        QVERIFY(screen.show(kind));
        const QPoint stroke(0, screen.stroke());
        flingAt(screen.viewport(), screen.middle() + stroke / 2, screen.middle() - stroke / 2);
        const int lifted = screen.position();
        QTRY_VERIFY(screen.position() > lifted);
        QVERIFY(screen.stopped());

        // From a short way down, a fling back runs into the top.
        dragAt(screen.viewport(), screen.middle(), screen.middle() + stroke);
        QVERIFY(screen.stopped());
        QVERIFY(screen.position() > 0);
        const QPoint viewportAt = screen.viewport()->pos();
        bool beyond = false;
        const QMetaObject::Connection watch = connect(screen.view->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                                      [&] { beyond |= screen.viewport()->pos() != viewportAt; });
        for (int fling = 0; fling < 10 && screen.position() > 0; ++fling) {
            flingAt(screen.viewport(), screen.middle() - stroke / 2, screen.middle() + stroke / 2);
            QVERIFY(screen.stopped());
        }
        disconnect(watch);
        QCOMPARE(screen.position(), 0);
        QVERIFY(!beyond);
        QCOMPARE(screen.viewport()->pos(), viewportAt);
    }

    // Content as wide as the view stays put under a finger drawn sideways, either way, and nothing
    // under the finger acts.
    void sidewaysDragMovesNothing_data() { addKinds(false); }
    void sidewaysDragMovesNothing()
    {
        QFETCH(Kind, kind);
        Screen screen;
        QVERIFY(screen.show(kind));
        const QPoint stroke(screen.viewport()->width() / 2, 0);
        for (const QPoint &way : {stroke, -stroke}) {
            dragAt(screen.viewport(), screen.middle() + way / 2, screen.middle() - way / 2);
            QVERIFY(screen.stopped());
            QCOMPARE(screen.view->horizontalScrollBar()->value(), 0);
            QCOMPARE(screen.position(), 0);
        }
        QVERIFY(screen.acted.isEmpty());
        QVERIFY(screen.viewport()->isVisible());
    }

    // A tap on a control inside the view acts on it once; the view does not move.
    void tapActsOnce_data() { addKinds(true); }
    void tapActsOnce()
    {
        QFETCH(Kind, kind);
        Screen screen;
        QVERIFY(screen.show(kind));
        tapAt(screen.viewport(), screen.control(2).center());
        QCOMPARE(screen.acted, QList<int>{2});
        QCOMPARE(screen.position(), 0);
    }

    // A drag that starts on a control scrolls the view and leaves the control alone.
    void dragFromAControlDoesNotActIt_data() { addKinds(true); }
    void dragFromAControlDoesNotActIt()
    {
        QFETCH(Kind, kind);
        Screen screen;
        QVERIFY(screen.show(kind));
        const QPoint on = screen.control(6).center();
        dragAt(screen.viewport(), on, on - QPoint(0, 200));
        QVERIFY(screen.stopped());
        QVERIFY(screen.position() > 100);
        QVERIFY(screen.acted.isEmpty());
        QVERIFY(screen.viewport()->isVisible());
    }

    // A tap on content still moving stops it and acts on nothing under the finger.
    void tapOnMovingContentStopsIt_data() { addKinds(true); }
    void tapOnMovingContentStopsIt()
    {
        QFETCH(Kind, kind);
        Screen screen;
        QVERIFY(screen.show(kind));
        const QPoint stroke(0, screen.stroke());
        flingAt(screen.viewport(), screen.middle() + stroke / 2, screen.middle() - stroke / 2);
        QCOMPARE(screen.scroller(), QScroller::Scrolling);
        tapAt(screen.viewport(), screen.middle());
        QVERIFY(screen.stopped());
        const int stoppedAt = screen.position();
        QTest::qWait(100);
        QCOMPARE(screen.position(), stoppedAt);
        QVERIFY(screen.acted.isEmpty());
        // Stopped, the content takes taps again.
        int under = 0;
        while (!screen.control(under).contains(screen.middle()))
            ++under;
        tapAt(screen.viewport(), screen.middle());
        QCOMPARE(screen.acted, QList<int>{under});
    }

    // A field in a scrolling page takes the focus on a tap, and not on a drag that starts on it.
    void fieldTakesTheFocusOnATap()
    {
        Screen screen;
        QVERIFY(screen.show(Kind::PageBody));
        const QPoint on = screen.field->mapTo(screen.viewport(), screen.field->rect().center());
        dragAt(screen.viewport(), on + QPoint(0, 100), on - QPoint(0, 10));
        QVERIFY(screen.stopped());
        QVERIFY(!screen.field->hasFocus());
        QVERIFY(tap(screen.field));
        QVERIFY(screen.field->hasFocus());
    }

    // A finger put down where the last tap was, soon or long after it, is a press like any other
    // (Qt calls it a double click): a drag from there scrolls and acts on nothing, and a tap there
    // acts once more.
    void touchWhereTheLastTapWas_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("drags");
        const std::pair<const char *, Target> targets[] = {
            {"text", Target::Text}, {"field", Target::Field}, {"radio", Target::Radio}, {"list row", Target::ListRow}};
        for (const auto &[name, target] : targets) {
            for (const int gapMs : {300, 5000})
                QTest::addRow("drag from a %s, %d ms after", name, gapMs) << target << gapMs << true;
        }
        QTest::newRow("tap on a radio, 300 ms after") << Target::Radio << 300 << false;
        QTest::newRow("tap on a button, 1500 ms after") << Target::Button << 1500 << false;
        QTest::newRow("tap on a list row, 5000 ms after") << Target::ListRow << 5000 << false;
    }
    void touchWhereTheLastTapWas()
    {
        QFETCH(Target, target);
        QFETCH(int, gapMs);
        QFETCH(bool, drags);
        Screen screen;
        QVERIFY(screen.show(target == Target::ListRow ? Kind::List : Kind::PageBody));
        const QPoint at = screen.centre(target);
        tapAt(screen.viewport(), at);
        const QList<int> tapped = screen.acted;
        QCOMPARE(tapped.size(), target == Target::Text || target == Target::Field ? 0 : 1);
        QTest::qWait(gapMs);

        if (!drags) {
            tapAt(screen.viewport(), at);
            QCOMPARE(screen.acted, tapped + tapped);
            QCOMPARE(screen.position(), 0);
            return;
        }
        dragAt(screen.viewport(), at, at - QPoint(0, 200));
        QVERIFY(screen.stopped());
        QVERIFY2(screen.position() > 100, qPrintable(QString::number(screen.position())));
        QCOMPARE(screen.acted, tapped);
        QVERIFY(screen.field == nullptr || screen.field->selectedText().isEmpty());
    }

    // A finger that rests before it moves only scrolls, however long it rested: nothing under it
    // acts, a drop-down does not open, and a field takes neither the focus nor a new caret nor a
    // selection, so the next key leaves the customer's answer as it was (a focused field types it
    // where the caret was).
    void restThenDragActsOnNothing_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("restMs");
        const std::tuple<const char *, Target, bool> targets[] = {{"field", Target::Field, false},
                                                                  {"focused field", Target::Field, true},
                                                                  {"radio", Target::Radio, false},
                                                                  {"drop-down", Target::DropDown, false},
                                                                  {"button", Target::Button, false},
                                                                  {"list row", Target::ListRow, false}};
        for (const auto &[name, target, focused] : targets) {
            for (const int restMs : {0, 250, 300, 600, 1200})
                QTest::addRow("%s, resting %d ms", name, restMs) << target << focused << restMs;
        }
    }
    void restThenDragActsOnNothing()
    {
        QFETCH(Target, target);
        QFETCH(bool, focused);
        QFETCH(int, restMs);
        Screen screen;
        QVERIFY(screen.show(target == Target::ListRow ? Kind::List : Kind::PageBody));
        if (focused) {
            // Away from where the drag starts: a touch where the last tap was is a case of its own.
            tapAt(screen.field, QPoint(8, screen.field->height() / 2));
            QVERIFY(screen.field->hasFocus());
        }
        const int caret = screen.field ? screen.field->cursorPosition() : 0;
        const QPoint at = screen.centre(target);
        dragAt(screen.viewport(), at, at - QPoint(0, 200), restMs);
        QVERIFY(screen.stopped());
        QVERIFY2(screen.position() > 100, qPrintable(QString::number(screen.position())));
        QCOMPARE(screen.acted, QList<int>());
        if (!screen.field)
            return;
        QCOMPARE(screen.listOpenings, 0);
        QCOMPARE(screen.field->hasFocus(), focused);
        QCOMPARE(screen.field->selectedText(), QString());
        QCOMPARE(screen.field->cursorPosition(), caret);
        typeText(screen.viewport(), QStringLiteral("X"));
        QCOMPARE(screen.field->text(), focused ? QString(fieldText).insert(caret, u'X') : fieldText);
    }

    // A finger held still on a control and lifted, however long it rested, is a tap: a control acts
    // once, a drop-down opens its list, and a field takes the focus with the caret where the finger
    // was and nothing selected.
    void stillFingerTaps_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<int>("holdMs");
        const std::pair<const char *, Target> targets[] = {{"field", Target::Field},
                                                           {"radio", Target::Radio},
                                                           {"drop-down", Target::DropDown},
                                                           {"button", Target::Button},
                                                           {"list row", Target::ListRow}};
        for (const auto &[name, target] : targets) {
            for (const int holdMs : {0, 600})
                QTest::addRow("%s, held %d ms", name, holdMs) << target << holdMs;
        }
    }
    void stillFingerTaps()
    {
        QFETCH(Target, target);
        QFETCH(int, holdMs);
        Screen screen;
        QVERIFY(screen.show(target == Target::ListRow ? Kind::List : Kind::PageBody));
        const QPoint at = screen.centre(target);
        if (holdMs == 0)
            tapAt(screen.viewport(), at);
        else
            longPressAt(screen.viewport(), at, holdMs);
        QCOMPARE(screen.position(), 0);
        // A field and a drop-down add nothing to `acted` for a tap.
        QList<int> acted;
        if (target == Target::Radio)
            acted = {radioTapped};
        else if (target == Target::Button || target == Target::ListRow)
            acted = {3};
        QCOMPARE(screen.acted, acted);
        if (target == Target::DropDown)
            QTRY_COMPARE(screen.listOpenings, 1);
        if (target != Target::Field)
            return;
        QVERIFY(screen.field->hasFocus());
        QCOMPARE(screen.field->selectedText(), QString());
        QCOMPARE(screen.field->cursorPosition(), screen.field->cursorPositionAt(screen.field->mapFrom(screen.viewport(), at)));
        QCOMPARE(screen.field->text(), fieldText);
    }

    // The indicator along a view's edge takes no touch: a tap there lands on what lies under it, and a
    // finger drawn along it scrolls the content by as much as it moved, as anywhere else.
    void edgeIsContent_data()
    {
        // An open drop-down list shows no indicator.
        QTest::addColumn<Kind>("kind");
        QTest::newRow("page body") << Kind::PageBody;
        QTest::newRow("list") << Kind::List;
        QTest::newRow("dialog message") << Kind::DialogMessage;
    }
    void edgeIsContent()
    {
        QFETCH(Kind, kind);
        Screen screen;
        QVERIFY(screen.show(kind));
        QTRY_VERIFY(screen.view->verticalScrollBar()->isVisible());
        // 2 pixels from the view's right edge, at a height of the viewport.
        const auto onEdge = [&](int y) { return QPoint(screen.view->width() - 2, screen.viewport()->mapTo(screen.view, QPoint(0, y)).y()); };
        tapAt(screen.view, onEdge(kind == Kind::DialogMessage ? screen.middle().y() : screen.control(2).center().y()));
        QCOMPARE(screen.position(), 0);
        // A list's rows reach the edge; the page body's buttons leave a margin there.
        QCOMPARE(screen.acted, kind == Kind::List ? QList<int>{2} : QList<int>());
        const QList<int> tapped = screen.acted;

        const int stroke = screen.stroke();
        dragAt(screen.view, onEdge(screen.middle().y() + stroke / 2), onEdge(screen.middle().y() - stroke / 2));
        QVERIFY(screen.stopped());
        QVERIFY2(screen.position() >= stroke - screen.dragStart() - 2 && screen.position() <= stroke,
                 qPrintable(QString::number(screen.position())));
        QCOMPARE(screen.acted, tapped);
    }

    // What lies outside the window, with no scroll view around it, is out of a finger's reach: a tap
    // aimed at it fails at once and acts on nothing.
    void cannotReachWhatLiesOffTheWindow()
    {
        AppShell shell;
        shell.resize(390, 844);
        shell.show();
        auto *page = new Page;
        shell.navigator().push(page);
        auto *button = new QPushButton(QStringLiteral("Tiếp tục"), page);
        button->setGeometry(20, 900, 350, 48);
        button->show();
        int taps = 0;
        connect(button, &QPushButton::clicked, this, [&taps] { ++taps; });
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QVERIFY(!tap(button));
        QCOMPARE(taps, 0);
    }

    // A customer's way to a control far down: finger drags until it is in view, then a tap.
    void scrollIntoViewByFinger_data() { addKinds(true); }
    void scrollIntoViewByFinger()
    {
        QFETCH(Kind, kind);
        Screen screen;
        QVERIFY(screen.show(kind));
        const int far = kind == Kind::PageBody ? 150 : 250;
        QVERIFY(scrollIntoView(screen.viewport(), [&] { return screen.control(far); }));
        QVERIFY(screen.viewport()->rect().contains(screen.control(far)));
        tapAt(screen.viewport(), screen.control(far).center());
        QCOMPARE(screen.acted, QList<int>{far});
    }
};

QTEST_MAIN(TestTouchScrolling)
#include "tst_touchscrolling.moc"
