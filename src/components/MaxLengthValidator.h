#pragma once

#include <QValidator>

namespace ekyc {

// Limits an input to a number of user-perceived characters (a base letter with its combining
// Vietnamese marks counts once). A keystroke at the limit is refused; a paste past it is cut.
class MaxLengthValidator : public QValidator
{
    Q_OBJECT
public:
    MaxLengthValidator(int maxLength, QObject *parent = nullptr);

    void setMaxLength(int maxLength);
    // The input's text when it was set from outside, so the next edit compares against it.
    void setCurrentText(const QString &text);

    State validate(QString &input, int &pos) const override;

    static int characterCount(const QString &text);
    static QString truncated(const QString &text, int characters);

private:
    int m_maxLength;
    mutable QString m_current;
};

} // namespace ekyc
