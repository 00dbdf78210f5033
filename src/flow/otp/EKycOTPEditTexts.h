#pragma once

#include <QWidget>

#include <array>
#include <functional>

namespace ekyc {

class EKycOTPEditText;

// The six code boxes. A digit moves the focus on to the next box, emptying a box moves it back;
// whenever a box gains the focus it is sent to the first empty box (to box 6 when all are full),
// except after box 6 was emptied, so the code can be deleted backwards box by box. Focus given to
// the container goes to box 1, and on from there. Every change reports the six values joined.
class EKycOTPEditTexts : public QWidget
{
    Q_OBJECT
public:
    static constexpr int boxCount = 6;

    explicit EKycOTPEditTexts(std::function<void(const QString &code)> onCodeChanged, QWidget *parent = nullptr);

    EKycOTPEditText *box(int index) const { return m_boxes[index]; }
    QString code() const;
    bool isDeleting() const { return m_isDeleting; }
    // Empties the six boxes when the code behind them was dropped elsewhere, and typing goes on in
    // box 1: the focus goes there unless something over the boxes holds it (a dialog), which hands
    // it back to the page when it closes. Boxes already empty are left as they are.
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onChanged(int index, const QString &text);
    void redirectFocus(int index);
    // Focus moves after the handler that asks for it has returned, so listeners see stored values.
    void requestFocus(int index);

    std::array<EKycOTPEditText *, boxCount> m_boxes{};
    std::array<QString, boxCount> m_values;
    bool m_isDeleting = false;
    std::function<void(const QString &)> m_onCodeChanged;
};

} // namespace ekyc
