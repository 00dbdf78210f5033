/*
 * Tests EKycEditText, a titled text box with an error or note line under it. idNumberField builds
 * the Params for each case and records every text callback and focus loss in a Calls. Typing,
 * pasting and tapping go through UiActions. The results are read back from text(), from visible
 * QLabels, from the input-method hints and from the outline colour. configure() with the same key
 * keeps the field's own text and error state, while a new key from uniqueKey() rebuilds the field
 * from the caller's values.
 */
#include "ControlHarness.h"
#include "UiActions.h"

#include "components/EKycColors.h"
#include "components/EKycEditText.h"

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
    // Holds one entry per text callback, in order.
    QStringList texts;
    int lostFocus = 0;
};

// The callbacks capture calls by reference, so the Calls must outlive the field. The key defaults
// to "id" so that reconfiguring stays the same field unless a key is passed in.
EKycEditText::Params idNumberField(Calls &calls, const WidgetKey &key = QStringLiteral("id"))
{
    return {.key = key,
            .text = QString(),
            .title = QStringLiteral("Nhập số CMND / CCCD"),
            .hintText = QStringLiteral("187xxxxxxx"),
            .errorText = std::nullopt,
            .subTitle = QStringLiteral("Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự"),
            .maxLength = 12,
            .enabled = true,
            .currentTextInputType = TextInputType::Number,
            .callback = [&calls](const QString &text) { calls.texts << text; },
            .onEditTextLostFocus = [&calls] { ++calls.lostFocus; }};
}

// Returns a label only if its text matches exactly and it is visible, so a hidden note counts as
// absent; otherwise it returns nullptr.
QLabel *noteWithText(EKycEditText *field, const QString &text)
{
    for (QLabel *label : field->findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisible())
            return label;
    }
    return nullptr;
}

// Returns the colour of the top-middle pixel of the input box, where the outline is drawn.
QRgb outline(EKycEditText *field)
{
    EKycTextInput *input = field->input();
    return pixelAt(renderAlone(*input), {input->width() / 2, 0});
}

} // namespace

class TestEKycEditText final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::registerAll(); }

    void errorShowsUntilFirstKeystroke()
    {
        Calls calls;
        ControlHarness harness;
        auto params = idNumberField(calls);
        params.errorText = QStringLiteral("Số CMND/CCCD không hợp lệ");
        auto *field = harness.place(new EKycEditText(params));

        QLabel *error = noteWithText(field, *params.errorText);
        QVERIFY(error);
        // The error line is drawn in the error colour, and the outline takes the same colour until
        // the field gains focus.
        QCOMPARE(error->palette().color(QPalette::WindowText).rgba(), EKycColors::error);
        QVERIFY(!noteWithText(field, *params.subTitle)); // the note waits behind the error
        EKYC_COMPARE_COLOUR(outline(field), EKycColors::error);

        QVERIFY(tap(field->input()->lineEdit()));
        // The focused field has a white outline even while the error is still set.
        EKYC_COMPARE_COLOUR(outline(field), EKycColors::white); // focused: white line

        // The first accepted keystroke clears the error and shows the subtitle in its place.
        typeText(field, QStringLiteral("1"));
        QCOMPARE(calls.texts, QStringList{QStringLiteral("1")});
        QVERIFY(!noteWithText(field, *params.errorText));
        QVERIFY(noteWithText(field, *params.subTitle));
        field->input()->lineEdit()->clearFocus();
        // Once the error is cleared, the outline stays white after focus leaves too.
        EKYC_COMPARE_COLOUR(outline(field), EKycColors::white);

        // Same key: the field keeps its own copy of the error, and its text.
        field->configure(params);
        QVERIFY(!noteWithText(field, *params.errorText));
        QCOMPARE(field->text(), QStringLiteral("1"));

        // New key: a new field from the caller's values.
        params.key = uniqueKey();
        // A fresh key drops the typed text and brings back the caller's error.
        field->configure(params);
        QVERIFY(noteWithText(field, *params.errorText));
        QCOMPARE(field->text(), QString());
    }

    void titleAndItsGapOnlyWhenGiven_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent") << std::optional<QString>() << false;
        // An empty title counts as absent, so neither case leaves a title line and gap above the
        // box, and the box then sits at y 0.
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("given") << std::optional<QString>(QStringLiteral("Nhập câu trả lời")) << true;
    }

    void titleAndItsGapOnlyWhenGiven()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(bool, shown);
        Calls calls;
        ControlHarness harness;
        auto params = idNumberField(calls);
        params.title = title;
        auto *field = harness.place(new EKycEditText(params));
        QCOMPARE(field->input()->y() > 0, shown);
    }

    void lengthIsLimitedWithoutCounter()
    {
        Calls calls;
        ControlHarness harness;
        auto *field = harness.place(new EKycEditText(idNumberField(calls)));
        QLineEdit *edit = field->input()->lineEdit();
        QVERIFY(tap(edit));
        // Thirteen digits are typed, but only the first twelve are kept and each of them fires one
        // callback.
        typeText(edit, QStringLiteral("1234567890123"));
        QCOMPARE(field->text(), QStringLiteral("123456789012"));
        QCOMPARE(calls.texts.size(), 12); // the refused 13th calls nothing
        QVERIFY(!noteWithText(field, QStringLiteral("12/12")));
    }

    void pasteIsCutAndNothingIsReformatted()
    {
        Calls calls;
        ControlHarness harness;
        auto *field = harness.place(new EKycEditText(idNumberField(calls)));
        QLineEdit *edit = field->input()->lineEdit();
        QVERIFY(tap(edit));
        QGuiApplication::clipboard()->setText(QStringLiteral("0791 2345 6789 x"));
        pressKey(edit, QKeySequence::Paste);
        // The paste is cut to maxLength characters, spaces included: "0791 2345 67" is 12. The
        // Number input type does not strip the spaces, and the whole paste fires a single
        // callback.
        QCOMPARE(field->text(), QStringLiteral("0791 2345 67"));
        QCOMPARE(calls.texts, QStringList{QStringLiteral("0791 2345 67")});
    }

    void lengthCountsLettersWithTheirMarks()
    {
        // "Nguyễn" typed as base letters and combining marks is still 6 characters.
        Calls calls;
        ControlHarness harness;
        auto params = idNumberField(calls);
        params.maxLength = 6;
        auto *field = harness.place(new EKycEditText(params));
        QLineEdit *edit = field->input()->lineEdit();
        QVERIFY(tap(edit));
        const QString decomposed = QStringLiteral("Nguyễn").normalized(QString::NormalizationForm_D);
        // In decomposed form the marks are separate code units, so the string is longer than 6
        // code units even though it reads as 6 letters.
        QVERIFY(decomposed.size() > 6);
        QGuiApplication::clipboard()->setText(decomposed + QStringLiteral("Văn"));
        pressKey(edit, QKeySequence::Paste);
        // The limit counts letters together with their marks, so the six letters of the name fill
        // the field and the "Văn" after them is dropped.
        QCOMPARE(field->text(), decomposed);
    }

    void focusLossIsReportedOnce()
    {
        Calls calls;
        ControlHarness harness;
        auto *field = harness.place(new EKycEditText(idNumberField(calls)));
        // The second line edit exists only to take focus away from the field.
        auto *other = new QLineEdit;
        harness.column->addWidget(other);
        other->show();
        QVERIFY(tap(field->input()->lineEdit()));
        QCOMPARE(calls.lostFocus, 0);
        QVERIFY(tap(other));
        // Losing focus calls onEditTextLostFocus once and fires no text callback.
        QCOMPARE(calls.lostFocus, 1);
        QVERIFY(calls.texts.isEmpty());
    }

    void restartDropsFocusSilently()
    {
        // Screens restart their fields on every rebuild; that is not the user leaving the field.
        Calls calls;
        ControlHarness harness;
        auto *field = harness.place(new EKycEditText(idNumberField(calls)));
        QLineEdit *edit = field->input()->lineEdit();
        QVERIFY(tap(edit));
        // The two keystrokes give two text callbacks.
        typeText(edit, QStringLiteral("18"));
        auto params = idNumberField(calls, uniqueKey());
        params.text = QStringLiteral("187");
        // Reconfiguring with a new key while focused drops the focus. The field shows the given
        // text without calling the lost-focus callback or the text callback again.
        field->configure(params);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(field->text(), QStringLiteral("187"));
        QCOMPARE(calls.lostFocus, 0);
        QCOMPARE(calls.texts.size(), 2);
    }

    void keyboardFollowsInputType_data()
    {
        QTest::addColumn<std::optional<TextInputType>>("type");
        QTest::addColumn<int>("hint");
        QTest::newRow("absent: text") << std::optional<TextInputType>() << int(Qt::ImhNone);
        QTest::newRow("number") << std::optional<TextInputType>(TextInputType::Number) << int(Qt::ImhDigitsOnly);
        QTest::newRow("phone") << std::optional<TextInputType>(TextInputType::Phone)
                               << int(Qt::ImhDialableCharactersOnly);
    }

    void keyboardFollowsInputType()
    {
        QFETCH(std::optional<TextInputType>, type);
        QFETCH(int, hint);
        Calls calls;
        auto params = idNumberField(calls);
        params.currentTextInputType = type;
        // The hints are set when the field is built, so this case needs no harness or shown
        // window.
        EKycEditText field(params);
        const Qt::InputMethodHints hints = field.input()->lineEdit()->inputMethodHints();
        // ImhNoAutoUppercase is masked out because every input type sets it. What is left must be
        // exactly the row's hint, with ImhNone when no type is given.
        QCOMPARE(int(hints & ~Qt::ImhNoAutoUppercase), hint);
        QVERIFY(hints & Qt::ImhNoAutoUppercase);
        // Predictive text stays on.
        QVERIFY(!(hints & Qt::ImhNoPredictiveText));
    }

    void tapAnywhereInTheBoxFocuses_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("enabled");
        for (const char *where : {"text line", "left padding", "top padding", "bottom padding"})
            QTest::newRow(where) << QString::fromLatin1(where) << true;
        QTest::newRow("disabled, bottom padding") << QStringLiteral("bottom padding") << false;
    }

    // A tap anywhere in the field's box, its padding around the text line too, gives it the focus
    // and the keyboard, as a phone's field does; a disabled field takes none.
    void tapAnywhereInTheBoxFocuses()
    {
        QFETCH(QString, where);
        QFETCH(bool, enabled);
        Calls calls;
        ControlHarness harness;
        auto params = idNumberField(calls);
        params.enabled = enabled;
        auto *field = harness.place(new EKycEditText(params));
        EKycTextInput *box = field->input();
        QLineEdit *edit = box->lineEdit();
        // The padding: 16 left of the text line, 12 above it and 15 below it.
        const QPoint at = where == u"text line" ? QPoint(box->width() / 2, box->height() / 2)
            : where == u"left padding"          ? QPoint(4, box->height() / 2)
            : where == u"top padding"           ? QPoint(box->width() / 2, 3)
                                                : QPoint(box->width() / 2, box->height() - 3);
        // Each point lies in the box's padding or on the text line, and the tap must focus the
        // line edit in every case except the disabled row.
        QVERIFY(tap(box, at));
        QCOMPARE(edit->hasFocus(), enabled);
        typeText(edit, QStringLiteral("1"));
        // The field is not focused in the disabled row, so the typed "1" is lost and the text
        // stays empty.
        QCOMPARE(field->text(), enabled ? QStringLiteral("1") : QString());
    }

    void disabledFieldTakesNoInput()
    {
        Calls calls;
        ControlHarness harness;
        auto params = idNumberField(calls);
        params.text = QStringLiteral("0912345678");
        params.enabled = false;
        // With the title dropped, the box starts at the top of the field.
        params.title = std::nullopt;
        auto *field = harness.place(new EKycEditText(params));
        QLineEdit *edit = field->input()->lineEdit();
        QVERIFY(tap(edit));
        typeText(edit, QStringLiteral("1"));
        // The tap gives no focus, so the typed key changes nothing and fires no callback.
        QVERIFY(!edit->hasFocus());
        QCOMPARE(field->text(), QStringLiteral("0912345678"));
        QVERIFY(calls.texts.isEmpty());
        // No outline in the disabled look: the border is the fill.
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*field->input()), {field->input()->width() / 2, 1}),
                            EKycColors::inputFill);
    }
};

QTEST_MAIN(TestEKycEditText)
#include "tst_ekycedittext.moc"
