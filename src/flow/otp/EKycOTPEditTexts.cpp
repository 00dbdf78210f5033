/*
 * Lays out six single-digit boxes in a centred row and keeps their digits in m_values, apart from
 * the widgets' own text. Each textEdited goes to onChanged, which stores or clears the digit,
 * moves the focus forward or back and reports the joined code. Each FocusIn on a box is caught by
 * the event filter and passed to redirectFocus. Every focus move goes through requestFocus, which
 * defers it to the event loop, and m_isDeleting switches the redirect off while the code is
 * deleted backwards.
 */
#include "flow/otp/EKycOTPEditTexts.h"

#include "components/TouchScrolling.h"
#include "flow/otp/EKycOTPEditText.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

namespace ekyc {

EKycOTPEditTexts::EKycOTPEditTexts(std::function<void(const QString &code)> onCodeChanged, QWidget *parent)
    : QWidget(parent)
    , m_onCodeChanged(std::move(onCodeChanged))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch();
    for (int i = 0; i < boxCount; ++i) {
        auto *box = new EKycOTPEditText(this);
        box->setObjectName(QStringLiteral("otpBox%1").arg(i + 1));
        // The boxes show one digit and no label; a screen reader names them.
        box->setAccessibleName(QStringLiteral("Mã OTP, ô %1").arg(i + 1));
        // The row filters its own boxes' events, so any focus arrival, by tap, tab or code, can be
        // redirected.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this,
                guardedHandler(this, [this, i](const QString &text) { onChanged(i, text); }));
        row->addWidget(box);
        m_boxes[i] = box;
    }
    row->addStretch();
    // Tab goes left to right, box 1 to box 6.
    for (int i = 0; i + 1 < boxCount; ++i)
        setTabOrder(m_boxes[i], m_boxes[i + 1]);
    setFocusProxy(m_boxes[0]);
    useTouchTaps(this);
}

QString EKycOTPEditTexts::code() const
{
    QString joined;
    for (const QString &value : m_values)
        joined += value;
    return joined;
}

void EKycOTPEditTexts::clear()
{
    // With no digit stored there is nothing to empty, and the focus is left where it is.
    if (code().isEmpty())
        return;
    for (int i = 0; i < boxCount; ++i) {
        m_values[i].clear();
        m_boxes[i]->clear();
    }
    m_isDeleting = false;
    // A tap on a button leaves the focus with the view above the boxes.
    const QWidget *focused = window()->focusWidget();
    // The focus goes to box 1 when nothing holds it, when it is already in the row, or when it
    // sits on a widget that contains the row, such as the page.
    if (!focused || isAncestorOf(focused) || focused->isAncestorOf(this))
        requestFocus(0);
}

void EKycOTPEditTexts::onChanged(int index, const QString &text)
{
    // A typed digit is stored and the focus steps on: typing 4 in box 3 (index 2) stores it and
    // moves to index 3.
    if (text.size() == 1) {
        m_values[index] = text;
        if (index < boxCount - 1)
            requestFocus(index + 1);
    }
    // Only edits of box 6 change the flag: emptying it starts backward deletion, and typing a
    // digit there ends it.
    if (index == boxCount - 1)
        m_isDeleting = text.isEmpty();
    if (text.isEmpty()) {
        m_values[index].clear();
        if (index > 0)
            requestFocus(index - 1);
    }
    m_onCodeChanged(code());
}

bool EKycOTPEditTexts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < boxCount; ++i) {
            if (watched == m_boxes[i])
                runHandler(this, [this, i] { redirectFocus(i); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EKycOTPEditTexts::redirectFocus(int index)
{
    if (m_isDeleting)
        return;
    // entered counts stored digits: with three stored, a tap on box 6 (index 5) is sent to index
    // 3.
    const qsizetype entered = code().size();
    // With all six full the focus stays on box 6, so a Backspace starts from the end.
    if (entered == boxCount) {
        if (index != boxCount - 1)
            requestFocus(boxCount - 1);
        return;
    }
    // The length only: the code itself is never printed.
    Console::print(QStringLiteral("OTP Length: %1").arg(entered));
    if (index != entered)
        requestFocus(int(entered));
}

void EKycOTPEditTexts::requestFocus(int index)
{
    // The box is held by a QPointer: if it is destroyed before the deferred call runs, nothing
    // happens.
    QTimer::singleShot(0, this, [box = QPointer<EKycOTPEditText>(m_boxes[index])] {
        if (box)
            box->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace ekyc
