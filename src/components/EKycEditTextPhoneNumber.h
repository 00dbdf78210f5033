#pragma once

#include "components/WidgetKey.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace ekyc {

class EKycTextInput;

// The mobile-number field of step one: at most 10 characters on the phone keyboard, with a line
// counting the digits still missing. Its error follows the latest configuration, not the typing; a
// screen reader reads it with the field and reads it out as it appears.
class EKycEditTextPhoneNumber : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        WidgetKey key;
        QString text;                      // read when the field (re)starts
        QString errorText;                 // empty: no error
        std::function<void(const QString &text)> callback;
        std::function<void()> onEditTextLostFocus;
    };

    static inline const QString title = QStringLiteral("Nhập số điện thoại");
    static inline const QString hintText = QStringLiteral("09xx xxx xxx");
    static constexpr int maxLength = 10;

    explicit EKycEditTextPhoneNumber(const Params &params, QWidget *parent = nullptr);

    void configure(const Params &params);

    QString text() const;
    QString counterText() const;
    EKycTextInput *input() const { return m_input; }

    // "Còn lại 8/10 số" for "09".
    static QString counterTextFor(const QString &text);

private:
    Params m_params;
    bool m_started = false;
    EKycTextInput *m_input = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_counter = nullptr;
};

} // namespace ekyc
