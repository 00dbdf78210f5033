#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace ekyc {

class MaxLengthValidator;

// The keyboard a text field asks for.
enum class TextInputType { Text, Number, Phone };

// The filled, rounded single-line input of the text fields: white outline while focused, red
// while an error is shown, none while disabled. Reports user edits and the loss of the focus.
class EKycTextInput : public QWidget
{
    Q_OBJECT
public:
    explicit EKycTextInput(QWidget *parent = nullptr);

    // Replaces the text without reporting it; drops the focus, unreported, when the customer has
    // typed since it came.
    void restart(const QString &text);

    // The title the page shows with the field. It names the field to a screen reader; without one
    // the hint does, and without either the label.
    void setTitle(const QString &title);
    void setHintText(const QString &hint);
    // What names a field that has neither title nor hint: the page's text it stands under.
    void setLabel(const QString &label);
    void setMaxLength(int maxLength);
    void setInputType(TextInputType type);
    void setInputEnabled(bool enabled);
    // The error shown with the field, empty for none: a red outline while unfocused, and the
    // field's description to a screen reader.
    void setError(const QString &error);
    // 8 unless set.
    void setCornerRadius(qreal radius);

    QString text() const;
    bool hasInputFocus() const;
    QLineEdit *lineEdit() const { return m_edit; }

    // A 12-pixel caption line under a field.
    static QLabel *makeNote(QRgb color, QWidget *parent);

signals:
    void edited(const QString &text);
    void focusLost();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateAccessibleName();

    QLineEdit *m_edit = nullptr;
    MaxLengthValidator *m_validator = nullptr;
    QString m_text;
    QString m_title;
    QString m_label;
    QString m_error;
    qreal m_radius = 8;
    bool m_restarting = false;
    bool m_typedSinceFocus = false;
};

} // namespace ekyc
