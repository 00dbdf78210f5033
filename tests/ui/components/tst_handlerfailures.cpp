/*
 * Checks that a throwing handler behind each shared control is caught: the console gets one
 * "Unhandled Exception" line and the customer sees the general error toast, unless nothing on
 * screen owns the listener. The data slot builds one Scene per control, each flagged with whether
 * a toast is expected. The test slot redirects the console into a list, shows a phone-sized shell
 * with an empty page, runs the scene, drains events, restores the sink, then compares the captured
 * lines and the toast labels. initTestCase calls ToastHelper::reportHandlerFailures once, before
 * any row runs.
 */
#include "UiActions.h"

#include "components/EKycAlertDialog.h"
#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycEditText.h"
#include "components/EKycRadio.h"
#include "components/EKycRichText.h"
#include "components/EKycStepIndicator.h"
#include "components/EKycTextInput.h"
#include "components/InkWell.h"
#include "core/ToastHelper.h"
#include "flow/otp/EKycOTPEditText.h"
#include "flow/otp/EKycOTPEditTexts.h"
#include "flow/step_two/EKycAccountList.h"
#include "platform/AppShell.h"
#include "platform/Console.h"
#include "platform/Navigator.h"
#include "platform/Page.h"
#include "platform/Timer.h"

#include "FakeClock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

using namespace ekyc;

namespace {

// The one message every handler throws; the expected console line is "Unhandled Exception: "
// followed by it.
const QString failure = QStringLiteral("Field 'fourPointOneRequestModel' has not been initialized.");

// A handler reading what its holder has not loaded.
void failingHandler()
{
    // Thrown as a std::logic_error, so the failure leaves the handler as a C++ exception rather
    // than a return value.
    throw std::logic_error(failure.toStdString());
}

// Places one control on a page and acts on it as a customer would.
using Scene = std::function<void(Page &page, QVBoxLayout &column)>;

// A page whose state is read before its holder has it.
class UnloadedPage final : public Page
{
public:
    bool allowsBack() const override
    {
        // The call throws, so the return below is never reached.
        failingHandler();
        return true;
    }
};

} // namespace

// Registers Scene with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Scene)

// Each shared control whose handler throws: the error goes to the console, the customer sees the
// general error toast over the page, and the module goes on.
class TestHandlerFailures final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ToastHelper::reportHandlerFailures(); }

    void failingHandlerIsToldNotThrown_data()
    {
        QTest::addColumn<Scene>("scene");
        // True when the general error toast must appear; false when only the console line is
        // expected.
        QTest::addColumn<bool>("told");
        QTest::newRow("button") << Scene([](Page &page, QVBoxLayout &column) {
            auto *button = new EKycButtonAction(QStringLiteral("Tiếp tục"), true, false, failingHandler, &page);
            column.addWidget(button);
            QVERIFY(tap(button));
        }) << true;
        QTest::newRow("button without background") << Scene([](Page &page, QVBoxLayout &column) {
            auto *button = new EKycButtonActionNoBg(QStringLiteral("Thử lại"), failingHandler, &page);
            column.addWidget(button);
            QVERIFY(tap(button));
        }) << true;
        QTest::newRow("radio") << Scene([](Page &page, QVBoxLayout &column) {
            auto *radio = new EKycRadio(false, QStringLiteral("Tại chi nhánh"), failingHandler, &page);
            column.addWidget(radio);
            QVERIFY(tap(radio));
        }) << true;
        QTest::newRow("step indicator's back") << Scene([](Page &page, QVBoxLayout &column) {
            auto *indicator = new EKycStepIndicator(4, failingHandler, &page);
            column.addWidget(indicator);
            QVERIFY(tap(indicator->backButton()));
        }) << true;
        QTest::newRow("drop-down") << Scene([](Page &page, QVBoxLayout &column) {
            // One entry with id 0; the callback's id is dropped so the lambda can forward to the
            // parameterless failingHandler.
            auto *dropDown = new EKycDropDownButton({{0, QStringLiteral("Nhận lương"), QStringLiteral("SALARY")}}, 0,
                                                    [](int) { failingHandler(); }, &page);
            column.addWidget(dropDown);
            QVERIFY(tapEntry(dropDown->comboBox(), 0));
        }) << true;
        QTest::newRow("text field") << Scene([](Page &page, QVBoxLayout &column) {
            EKycEditText::Params params;
            params.title = QStringLiteral("Email");
            params.enabled = true;
            params.callback = [](const QString &) { failingHandler(); };
            auto *field = new EKycEditText(params, &page);
            column.addWidget(field);
            // The tap first gives the line edit the focus, so the typed character goes into it and
            // reaches the field's callback.
            QLineEdit *edit = field->input()->lineEdit();
            QVERIFY(tap(edit));
            typeText(edit, QStringLiteral("a"));
        }) << true;
        QTest::newRow("dialog button") << Scene([](Page &page, QVBoxLayout &) {
            // The dialog has no parent and is shown through the page's context; the first button
            // must be on screen before the tap can land on it.
            auto *dialog = new EKycAlertDialog(QStringLiteral("Thông báo"), {QStringLiteral("Một")},
                                               {{QStringLiteral("Đồng ý"), failingHandler}});
            EKycAlertDialog::show(page.context(), dialog);
            QTRY_VERIFY(isOnScreen(dialog->buttons().first()));
            QVERIFY(tap(dialog->buttons().first()));
        }) << true;
        QTest::newRow("page's own button") << Scene([](Page &page, QVBoxLayout &column) {
            auto *button = new EKycAccountListButton(&page);
            button->configure(QStringLiteral("Chọn"), true, false, failingHandler);
            column.addWidget(button);
            QVERIFY(tap(button->button()));
        }) << true;
        QTest::newRow("OTP box") << Scene([](Page &page, QVBoxLayout &column) {
            auto *boxes = new EKycOTPEditTexts([](const QString &) { failingHandler(); }, &page);
            column.addWidget(boxes);
            QVERIFY(tap(boxes->box(0)));
            typeText(boxes, QStringLiteral("1"));
        }) << true;
        QTest::newRow("link in a text") << Scene([](Page &page, QVBoxLayout &column) {
            auto *text = new EKycRichText(page.font(), {{QStringLiteral("Điều khoản"), Qt::blue, failingHandler}}, &page);
            column.addWidget(text);
            QVERIFY(tapLink(text, QStringLiteral("Điều khoản")));
        }) << true;
        QTest::newRow("page's timer") << Scene([](Page &page, QVBoxLayout &) {
            // The clock lives only inside this scene, so the single shot due at 1000 ms is fired
            // by advancing exactly that far before the clock goes away.
            FakeClock clock;
            Timer::singleShot(1000, &page, failingHandler);
            clock.advance(1000);
        }) << true;
        // Nothing on screen owns a bare timer's listener: the console has it, the customer is not told.
        QTest::newRow("timer's listener") << Scene([](Page &page, QVBoxLayout &) {
            FakeClock clock;
            // Parented to the page so the timer goes when the page does, but its timeout reaches a
            // free function with no context object.
            auto *timer = new Timer(&page);
            QObject::connect(timer, &Timer::timeout, failingHandler);
            timer->start(1000);
            clock.advance(1000);
        }) << false;
        QTest::newRow("back key") << Scene([](Page &page, QVBoxLayout &) {
            // The page whose allowsBack throws goes on top, and Escape on the window is the
            // customer's back key.
            page.context().navigator().push(new UnloadedPage);
            pressKey(page.window(), Qt::Key_Escape);
        }) << true;
    }
    void failingHandlerIsToldNotThrown()
    {
        QFETCH(Scene, scene);
        QFETCH(bool, told);
        QStringList lines;
        // setSink hands back the sink it replaced; restoring it after the scene matters because
        // this sink captures the local list by reference.
        const auto previous = Console::setSink([&lines](const QString &line) { lines << line; });
        AppShell shell;
        shell.resize(390, 844);
        auto *page = new Page;
        auto *column = new QVBoxLayout(page);
        shell.navigator().push(page);
        shell.show();
        // Taps in the scenes only land once the window is really exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&shell));

        scene(*page, *column);
        // Runs queued work before the sink is restored, so lines printed by deferred handlers are
        // still captured.
        QCoreApplication::processEvents();
        Console::setSink(previous);

        // The OTP boxes print how long the code is as the focus moves on.
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("OTP Length: ")); });
        // Exactly one line is allowed, so a failure reported twice or not at all fails the row.
        QCOMPARE(lines, QStringList{"Unhandled Exception: " + failure});
        QStringList toasts;
        // Toasts are found as QLabel children of the shell named "toastMessage"; each label's text
        // is collected.
        for (const QLabel *label : shell.findChildren<QLabel *>(QStringLiteral("toastMessage")))
            toasts << label->text();
        QCOMPARE(toasts, told ? QStringList{QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau")} : QStringList{});
    }
};

// Creates the application and runs every private slot, each data row in turn.
QTEST_MAIN(TestHandlerFailures)
#include "tst_handlerfailures.moc"
