#include "ScreenReader.h"
#include "UiActions.h"

#include "platform/AppShell.h"
#include "platform/ChangeNotifier.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace ekyc;

namespace {

class Counter : public ChangeNotifier
{
    Q_OBJECT
public:
    int value = 0;
};

class Blank : public Page
{
};

// A page that shows its title at the top.
Page *titled(const QString &title)
{
    auto *page = new Page;
    auto *column = new QVBoxLayout(page);
    column->addWidget(new QLabel(title));
    column->addStretch();
    return page;
}

class Refusing : public Page
{
public:
    bool refuses = true;
    bool allowsBack() const override { return !refuses; }
};

// A page with its own way back, which the system back takes instead of popping.
class OwnWayBack : public Page
{
public:
    int taken = 0;
    bool handleSystemBack() override
    {
        ++taken;
        return true;
    }
};

// Reads a holder from dispose(), which must still exist while the shell tears down.
class UsesHolderOnDispose : public Page
{
public:
    explicit UsesHolderOnDispose(int *seen)
        : seen_(seen)
    {
    }

protected:
    void dispose() override { *seen_ = context().read<Counter>().value; }

private:
    int *seen_;
};

// A host's window that notes the keys that reach it.
class HostWindow : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

// A host's window, shown, with a field of its own unless told otherwise.
struct Host
{
    HostWindow window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
    QLineEdit *field = nullptr;

    explicit Host(bool withField = true)
    {
        if (withField) {
            field = new QLineEdit;
            layout->addWidget(field);
        }
        window.resize(390, 844);
        window.show();
    }
};

} // namespace

class TestAppShell final : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppShell> shell;

    Navigator &nav() { return shell->navigator(); }

private slots:
    void init()
    {
        shell = std::make_unique<AppShell>();
        shell->resize(390, 844);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
        nav().push(new Blank, {"/", {}});
    }
    void cleanup() { shell.reset(); }

    void backPopsThenStopsAtRoot()
    {
        nav().push(new Blank);
        QVERIFY(shell->back());
        QCOMPARE(nav().depth(), 1);
        QVERIFY(!shell->back());
        QCOMPARE(nav().depth(), 1);
    }

    // Each back closes the newest toast and leaves the pages alone; with no toast left it pops.
    void backClosesToastsFirst_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("back()") << false;
        QTest::newRow("Escape key") << true;
    }
    void backClosesToastsFirst()
    {
        QFETCH(bool, byKey);
        nav().push(new Blank);
        shell->setFocus();
        QStringList closed;
        const ToastHandle older = shell->overlay().showToast(new QLabel("older"), [&] { closed << "older"; });
        const ToastHandle newer = shell->overlay().showToast(new QLabel("newer"), [&] { closed << "newer"; });
        auto pressBack = [&] {
            if (byKey)
                pressKey(shell.get(), Qt::Key_Escape);
            else
                QVERIFY(shell->back());
        };

        pressBack();
        QCOMPARE(closed, QStringList{"newer"});
        QVERIFY(older.isOpen());
        QCOMPARE(nav().depth(), 2);
        pressBack();
        QCOMPARE(closed, (QStringList{"newer", "older"}));
        QCOMPARE(nav().depth(), 2);
        pressBack();
        QCOMPARE(nav().depth(), 1);
    }

    void loadingSwallowsBack_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("back()") << false;
        QTest::newRow("Escape key") << true;
    }
    void loadingSwallowsBack()
    {
        QFETCH(bool, byKey);
        auto *page = new Blank;
        auto *field = new QLineEdit(page);
        nav().push(page);
        QVERIFY(tap(field));
        auto pressBack = [&] {
            if (byKey)
                pressKey(shell.get(), Qt::Key_Escape);
            else
                shell->back();
        };

        shell->overlay().loading().show();
        QVERIFY(shell->overlay().loading().isVisible());
        pressBack();
        pressBack();
        QCOMPARE(nav().depth(), 2);
        // Keys do not reach the page underneath either.
        typeText(shell.get(), QStringLiteral("abc"));
        QCOMPARE(field->text(), QString());

        shell->overlay().loading().hide();
        QCOMPARE(QApplication::focusWidget(), field);
        pressBack();
        QCOMPARE(nav().depth(), 1);
    }

    // Loading over, the focus goes back to what had it while that is still shown; when it has left
    // with its page or was hidden, a screen reader lands on the page shown now, as the navigator puts it.
    void loadingGivesTheFocusBackToWhatIsShown_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("heard");
        QTest::newRow("nothing") << "" << "focus: Code";
        QTest::newRow("the page replaced") << "replace" << "focus: Next page";
        QTest::newRow("the page covered") << "push" << "focus: Next page";
        QTest::newRow("the field hidden") << "hide" << "focus: First page";
    }
    void loadingGivesTheFocusBackToWhatIsShown()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, heard);
        shell->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shell.get()));
        test::ScreenReader reader;
        Page *page = titled("First page");
        auto *field = new QLineEdit(page);
        field->setAccessibleName("Code");
        page->layout()->addWidget(field);
        nav().push(page);
        QVERIFY(tap(field));

        shell->overlay().loading().show();
        reader.clearTold();
        if (meanwhile == "replace")
            nav().pushReplacement(titled("Next page"));
        else if (meanwhile == "push")
            nav().push(titled("Next page"));
        else if (meanwhile == "hide")
            field->hide();
        shell->overlay().loading().hide();

        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
        QVERIFY2(!reader.told().filter("focus: ").isEmpty(), "nothing was focused");
        QCOMPARE(reader.told().filter("focus: ").last(), heard);
    }

    // A page that refuses back stays; what lies above it (a toast, a dialog) still closes.
    void pageRefusingBackStays_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("back()") << false;
        QTest::newRow("Escape key") << true;
    }
    void pageRefusingBackStays()
    {
        QFETCH(bool, byKey);
        auto *page = new Refusing;
        nav().push(page);
        shell->setFocus();
        auto pressBack = [&] {
            if (byKey)
                pressKey(shell.get(), Qt::Key_Escape);
            else
                shell->back();
        };

        pressBack();
        QCOMPARE(nav().depth(), 2);
        QVERIFY(!shell->back());
        shell->overlay().showToast(new QLabel("toast"));
        nav().showDialog(new QLabel("dialog"));
        pressBack();
        QCOMPARE(shell->overlay().toastCount(), 0);
        pressBack();
        QCOMPARE(nav().depth(), 2);
        QCOMPARE(nav().top()->widget(), page);
        pressBack();
        QCOMPARE(nav().depth(), 2);

        page->refuses = false;
        pressBack();
        QCOMPARE(nav().depth(), 1);
    }

    // A page's own way back replaces the pop, also at the root (step one leaves the module there);
    // the page-pop handler pops the others, never the root or what lies above a page.
    void backTakesThePagesOwnWayBack_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("back()") << false;
        QTest::newRow("Back key") << true;
    }
    void backTakesThePagesOwnWayBack()
    {
        QFETCH(bool, byKey);
        QList<Page *> popped;
        shell->setPagePop([&](Page &page) {
            popped << &page;
            nav().pop();
        });
        shell->setFocus();
        auto pressBack = [&] {
            if (byKey)
                ekyc::pressBack(shell.get());
            else
                QVERIFY(shell->back());
        };

        auto *own = new OwnWayBack;
        nav().push(own);
        pressBack();
        pressBack();
        QCOMPARE(own->taken, 2);
        QCOMPARE(nav().depth(), 2);

        auto *blank = new Blank;
        nav().push(blank);
        nav().showDialog(new QLabel("dialog"));
        pressBack();
        QCOMPARE(nav().depth(), 3);
        QVERIFY(popped.isEmpty());
        pressBack();
        QCOMPARE(popped, QList<Page *>{blank});
        QCOMPARE(nav().top()->widget(), own);
        QCOMPARE(own->taken, 2);

        nav().popUntil([](const Route &) { return false; });
        QVERIFY(!shell->back());
        QCOMPARE(popped.size(), 1);
        auto *ownRoot = new OwnWayBack;
        nav().pushReplacement(ownRoot);
        QVERIFY(shell->back());
        QCOMPARE(ownRoot->taken, 1);
    }

    // A dialog with a back action of its own runs it (here it closes itself); one without closes.
    void dialogsRunTheirOwnBackAction()
    {
        nav().push(new Blank);
        int pressed = 0;
        ModalOptions options;
        options.onSystemBack = [&] {
            ++pressed;
            nav().pop();
        };
        nav().showDialog(new QLabel("plain"));
        nav().showDialog(new QLabel("with a back action"), options);
        QVERIFY(shell->back());
        QCOMPARE(pressed, 1);
        QCOMPARE(nav().depth(), 3);
        QVERIFY(shell->back());
        QCOMPARE(pressed, 1);
        QCOMPARE(nav().depth(), 2);

        options.onSystemBack = [&] { ++pressed; };
        nav().showModalBottomSheet(new QLabel("sheet that stays"), options);
        QVERIFY(shell->back());
        QCOMPARE(pressed, 2);
        QCOMPARE(nav().depth(), 3);
    }

    // The back key reaches the view embedded in a host's window (after it was shown on its own) when a
    // widget inside the view has the focus and when no widget of the window has; a host widget with
    // the focus keeps it, and a hidden view takes nothing.
    void backKeyReachesTheEmbeddedView_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("taken");
        QTest::newRow("no widget focused") << Qt::Key_Back << "none" << true << true;
        QTest::newRow("no widget focused, Escape") << Qt::Key_Escape << "none" << true << true;
        QTest::newRow("a field of the module focused") << Qt::Key_Back << "module" << true << true;
        QTest::newRow("a host field focused") << Qt::Key_Back << "host" << true << false;
        QTest::newRow("a host field focused, Escape") << Qt::Key_Escape << "host" << true << false;
        QTest::newRow("the view hidden") << Qt::Key_Back << "none" << false << false;
    }
    void backKeyReachesTheEmbeddedView()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QString, focus);
        QFETCH(bool, shown);
        QFETCH(bool, taken);
        auto *page = new Blank;
        auto *moduleField = new QLineEdit(page);
        nav().push(page);
        Host host;
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        AppShell *view = shell.release();
        host.layout->addWidget(view, 1);
        QTRY_VERIFY(view->isVisible());

        QWidget *focused = focus == u"module" ? moduleField : focus == u"host" ? host.field : nullptr;
        if (focused)
            focused->setFocus();
        else if (QWidget *any = host.window.focusWidget())
            any->clearFocus();
        view->setVisible(shown);
        QCOMPARE(host.window.focusWidget(), focused);

        pressKey(&host.window, key);
        QCOMPARE(view->navigator().depth(), taken ? 1 : 2);
        QCOMPARE(host.window.keys, taken ? QList<int>() : QList<int>{key});
    }

    // A view the host hid or took out of its window takes no key, even when the focus stays on one of
    // its fields because nothing else in the window can take it: the host's window gets it. Shown
    // again, the view takes the typing where it left it.
    void hiddenViewTakesNoKey_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("takenOut");
        QTest::newRow("hidden") << Qt::Key_Back << QString() << false;
        QTest::newRow("hidden, Escape") << Qt::Key_Escape << QString() << false;
        QTest::newRow("hidden, digits") << Qt::Key_unknown << QStringLiteral("09") << false;
        QTest::newRow("taken out of the window") << Qt::Key_Back << QString() << true;
        QTest::newRow("taken out of the window, digits") << Qt::Key_unknown << QStringLiteral("09") << true;
    }
    void hiddenViewTakesNoKey()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QString, typed);
        QFETCH(bool, takenOut);
        auto *page = new Blank;
        auto *moduleField = new QLineEdit(page);
        nav().push(page);
        Host host(false);
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        std::unique_ptr<AppShell> view(shell.release());
        host.layout->addWidget(view.get(), 1);
        QTRY_VERIFY(view->isVisible());
        moduleField->setFocus();
        QTRY_VERIFY(moduleField->hasFocus());

        if (takenOut)
            view->setParent(nullptr);
        else
            view->hide();
        QVERIFY(!view->isVisible());
        // Taken out, the view takes its focus along; hidden, the focus stays where nothing can have it.
        if (!takenOut)
            QCOMPARE(host.window.focusWidget(), moduleField);

        QList<int> keys{key};
        if (typed.isEmpty()) {
            pressKey(&host.window, key);
        } else {
            typeText(&host.window, typed);
            keys = {Qt::Key_0, Qt::Key_9};
        }
        QCOMPARE(view->navigator().depth(), 2);
        QCOMPARE(moduleField->text(), QString());
        // Hidden in the window, it lets the key go on up to the host.
        if (takenOut)
            return;
        QCOMPARE(host.window.keys, keys);

        view->show();
        QTRY_VERIFY(view->isVisible());
        typeText(&host.window, QStringLiteral("12"));
        QCOMPARE(moduleField->text(), QStringLiteral("12"));
    }

    // Moved into another window, the view takes the key there, and leaves the first window's alone.
    void backKeyFollowsTheViewIntoAnotherWindow()
    {
        nav().push(new Blank);
        nav().push(new Blank);
        Host first;
        AppShell *view = shell.release();
        first.layout->addWidget(view, 1);
        QTRY_VERIFY(view->isVisible());
        Host second;
        QVERIFY(QTest::qWaitForWindowActive(&second.window));
        second.layout->addWidget(view, 1);
        QTRY_VERIFY(view->isVisible());
        for (QWidget *window : {&first.window, &second.window}) {
            if (QWidget *any = window->focusWidget())
                any->clearFocus();
        }

        pressBack(&first.window);
        QCOMPARE(first.window.keys, QList<int>{Qt::Key_Back});
        QCOMPARE(view->navigator().depth(), 3);
        pressBack(&second.window);
        QVERIFY(second.window.keys.isEmpty());
        QCOMPARE(view->navigator().depth(), 2);
    }

    // Closing the keyboard leaves the focus with the view, which the back key then reaches.
    void unfocusKeepsTheFocusInTheView()
    {
        auto *page = new Blank;
        auto *field = new QLineEdit(page);
        nav().push(page);
        field->setFocus();
        QVERIFY(field->hasFocus());
        Context::of(field).unfocus();
        QCOMPARE(QApplication::focusWidget(), shell.get());
    }

    void contextReachesShell()
    {
        shell->providers().add<Counter>();
        auto *page = new Blank;
        auto *child = new QWidget(page);
        nav().push(page);
        const Context context = Context::of(child);
        QCOMPARE(&context.navigator(), &nav());
        QCOMPARE(&context.overlay(), &shell->overlay());
        QCOMPARE(&context.read<Counter>(), &shell->providers().get<Counter>());
        QVERIFY(context.mounted());
        nav().pop();
        QVERIFY(!context.mounted()); // disposed, not yet deleted
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!context.mounted());
        QVERIFY_THROWS_EXCEPTION(ContextError, context.navigator());
    }

    void contextOutsideTheModule()
    {
        QWidget loose;
        QVERIFY_THROWS_EXCEPTION(ContextError, Context::of(&loose).navigator());
        QVERIFY_THROWS_EXCEPTION(ContextError, Context::of(&loose).providers());
    }

    void holdersOutlivePages()
    {
        shell->providers().add<Counter>();
        shell->providers().get<Counter>().value = 5;
        int seen = 0;
        nav().push(new UsesHolderOnDispose(&seen));
        shell.reset();
        QCOMPARE(seen, 5);
    }
};

QTEST_MAIN(TestAppShell)
#include "tst_appshell.moc"
