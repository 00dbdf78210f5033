/*
 * Tests EKycEditTextPhoneNumber, a phone-number box with a fixed title, a placeholder and a "Còn
 * lại n/10 số" counter showing how many of the 10 allowed characters are left. phoneField builds
 * the Params with the key "phone" and records callbacks in a Calls. Typing, pasting and
 * reconfiguring are checked against the counter, the kept text, the error label and the outline
 * colour. Unlike EKycEditText, typing leaves the error showing; the error follows only the latest
 * configure().
 */
#include "ControlHarness.h"
#include "UiActions.h"

#include "components/EKycColors.h"
#include "components/EKycEditTextPhoneNumber.h"
#include "components/EKycTextInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

struct Calls
{
    QStringList texts;
    int lostFocus = 0;
};

// error defaults to an empty string, and the tests treat that as showing no error line.
EKycEditTextPhoneNumber::Params phoneField(Calls &calls, const QString &text, const QString &error = {})
{
    return {.key = QStringLiteral("phone"),
            .text = text,
            .errorText = error,
            .callback = [&calls](const QString &t) { calls.texts << t; },
            .onEditTextLostFocus = [&calls] { ++calls.lostFocus; }};
}

// Matches only a visible label with exactly this text.
bool showsLabel(QWidget *field, const QString &text)
{
    for (QLabel *label : field->findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisible())
            return true;
    }
    return false;
}

} // namespace

class TestEKycEditTextPhoneNumber final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::registerAll(); }

    void counterFollowsTyping()
    {
        Calls calls;
        ControlHarness harness;
        auto *field = harness.place(new EKycEditTextPhoneNumber(phoneField(calls, QStringLiteral("09"))));
        QVERIFY(showsLabel(field, QStringLiteral("Nhập số điện thoại")));
        QCOMPARE(field->input()->lineEdit()->placeholderText(), QStringLiteral("09xx xxx xxx"));
        // "09" uses 2 of the 10 characters, which leaves 8.
        QCOMPARE(field->counterText(), QStringLiteral("Còn lại 8/10 số"));

        QLineEdit *edit = field->input()->lineEdit();
        QVERIFY(tap(edit));
        // Moving the cursor to the end makes the typed digit append, giving "091" rather than
        // "109".
        pressKey(edit, Qt::Key_End);
        typeText(edit, QStringLiteral("1"));
        QCOMPARE(calls.texts, QStringList{QStringLiteral("091")});
        QCOMPARE(field->counterText(), QStringLiteral("Còn lại 7/10 số"));

        typeText(edit, QStringLiteral("2345678"));
        QCOMPARE(field->counterText(), QStringLiteral("Còn lại 0/10 số"));
        typeText(edit, QStringLiteral("9")); // an eleventh digit
        QCOMPARE(field->text(), QStringLiteral("0912345678"));
        // One callback for "1" and seven for "2345678" make 8; the refused eleventh digit adds
        // none.
        QCOMPARE(calls.texts.size(), 8);
    }

    void emptyStartsAtTen()
    {
        Calls calls;
        EKycEditTextPhoneNumber field(phoneField(calls, QString()));
        QCOMPARE(field.counterText(), QStringLiteral("Còn lại 10/10 số"));
        const auto hints = field.input()->lineEdit()->inputMethodHints();
        // The phone field asks for a dialable-characters keyboard.
        QVERIFY(hints & Qt::ImhDialableCharactersOnly);
    }

    void pastedSpacesAreKept()
    {
        Calls calls;
        ControlHarness harness;
        auto *field = harness.place(new EKycEditTextPhoneNumber(phoneField(calls, QString())));
        QVERIFY(tap(field->input()->lineEdit()));
        QGuiApplication::clipboard()->setText(QStringLiteral("0912 345 678"));
        pressKey(field, QKeySequence::Paste);
        // The limit counts spaces too: the first 10 characters of the paste are "0912 345 6", so
        // the counter reads 0.
        QCOMPARE(field->text(), QStringLiteral("0912 345 6"));
        QCOMPARE(calls.texts, QStringList{QStringLiteral("0912 345 6")});
        QCOMPARE(field->counterText(), QStringLiteral("Còn lại 0/10 số"));
    }

    void errorFollowsTheLatestConfiguration()
    {
        Calls calls;
        ControlHarness harness;
        const QString error = QStringLiteral("Số điện thoại không hợp lệ");
        auto *field = harness.place(new EKycEditTextPhoneNumber(phoneField(calls, QStringLiteral("09"), error)));
        EKycTextInput *input = field->input();
        QVERIFY(showsLabel(field, error));
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*input), {input->width() / 2, 0}), EKycColors::error);

        QVERIFY(tap(input->lineEdit()));
        typeText(input, QStringLiteral("1"));
        // Typing leaves the error in place and updates the counter, which shows alongside it.
        QVERIFY(showsLabel(field, error)); // typing does not clear it
        QVERIFY(showsLabel(field, QStringLiteral("Còn lại 7/10 số")));

        // The key stays "phone", so the field keeps "091" and ignores the passed text, while the
        // empty error replaces the old one.
        field->configure(phoneField(calls, QStringLiteral("ignored")));
        QVERIFY(!showsLabel(field, error));
        QCOMPARE(field->text(), QStringLiteral("091")); // same key: the text stays the field's own
        input->lineEdit()->clearFocus();
        // With no error and no focus, the outline is white.
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*input), {input->width() / 2, 0}), EKycColors::white);
    }

    void focusLossIsReported()
    {
        Calls calls;
        ControlHarness harness;
        auto *field = harness.place(new EKycEditTextPhoneNumber(phoneField(calls, QString())));
        auto *other = new QLineEdit;
        harness.column->addWidget(other);
        other->show();
        QVERIFY(tap(field->input()->lineEdit()));
        QVERIFY(tap(other));
        QCOMPARE(calls.lostFocus, 1);
    }

    void rebuildAtTenDigitsRestartsFromHolder()
    {
        // The step-one holder notifies once the number is complete, and the screen rebuilds
        // the field with a new key from inside the change callback.
        ControlHarness harness;
        QString held;
        int lostFocus = 0;
        // The field starts with empty callbacks; configure() below installs the real ones.
        auto *field = harness.place(new EKycEditTextPhoneNumber({.key = uniqueKey(), .text = {}, .errorText = {},
                                                                 .callback = {}, .onEditTextLostFocus = {}}));
        // The callback captures itself by reference, so every rebuild passes on the same handler.
        // At 10 characters it reconfigures with a new key, which restarts the field from the held
        // text.
        std::function<void(const QString &)> onChanged = [&](const QString &text) {
            held = text;
            if (text.size() == 10)
                field->configure({uniqueKey(), held, QString(), onChanged, [&] { ++lostFocus; }});
        };
        field->configure({uniqueKey(), QString(), QString(), onChanged, [&] { ++lostFocus; }});
        QVERIFY(tap(field->input()->lineEdit()));
        typeText(field, QStringLiteral("0912345678"));
        QCOMPARE(held, QStringLiteral("0912345678"));
        QCOMPARE(field->text(), held);
        QCOMPARE(field->counterText(), QStringLiteral("Còn lại 0/10 số"));
        // The restart drops focus, and because the restart is not the user leaving the field,
        // onEditTextLostFocus is not called.
        QVERIFY(!field->input()->hasInputFocus());
        QCOMPARE(lostFocus, 0);
    }
};

QTEST_MAIN(TestEKycEditTextPhoneNumber)
#include "tst_ekycedittextphonenumber.moc"
