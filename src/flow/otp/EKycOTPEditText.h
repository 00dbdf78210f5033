#pragma once

#include <QLineEdit>

namespace ekyc {

// One box of the OTP code: a single digit, shown, centred. On gaining the focus with a digit in it,
// the caret goes after the digit.
class EKycOTPEditText : public QLineEdit
{
    Q_OBJECT
public:
    explicit EKycOTPEditText(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace ekyc
