/*
 * Builds one fixed-size OTP box that holds at most one digit, and puts the caret after that digit
 * whenever the box gains the focus.
 */
#include "flow/otp/EKycOTPEditText.h"

#include "components/Fonts.h"

#include <QRegularExpressionValidator>

namespace ekyc {

EKycOTPEditText::EKycOTPEditText(QWidget *parent)
    : QLineEdit(parent)
{
    setFixedSize(45, 48);
    // The length limit and the validator's optional-digit pattern together mean the text is either
    // empty or one digit, the only two cases the row's textEdited handler expects.
    setMaxLength(1);
    setAlignment(Qt::AlignCenter);
    setInputMethodHints(Qt::ImhDigitsOnly);
    // A desktop keyboard is not a digit keyboard: only digits get in.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), this));
    setFont(Fonts::font(Fonts::svnGilroyMedium, 14));
    setStyleSheet(QStringLiteral("QLineEdit { background: #E7E6E6; color: #2B343D; border: 1px solid #FFFFFF;"
                                 " border-radius: 8px; padding: 0 10px; }"));
}

void EKycOTPEditText::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // An empty box has nothing to step past, so only a box holding its digit loses the selection
    // and gets the caret at position 1.
    if (!text().isEmpty()) {
        deselect();
        setCursorPosition(1);
    }
}

} // namespace ekyc
