#include "components/EKycTextInput.h"

#include "components/EKycColors.h"
#include "components/Fonts.h"
#include "components/MaxLengthValidator.h"
#include "platform/Context.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace ekyc {

namespace {
constexpr QMargins padding(16, 12, 0, 15);

Qt::InputMethodHints hintsFor(TextInputType type)
{
    // No automatic capitals; autocorrection and suggestions stay on.
    switch (type) {
    case TextInputType::Number:
        return Qt::ImhNoAutoUppercase | Qt::ImhDigitsOnly;
    case TextInputType::Phone:
        return Qt::ImhNoAutoUppercase | Qt::ImhDialableCharactersOnly;
    case TextInputType::Text:
        break;
    }
    return Qt::ImhNoAutoUppercase;
}
} // namespace

EKycTextInput::EKycTextInput(QWidget *parent)
    : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    // Like a phone form: no field takes the focus by itself when a screen opens; a tap gives it.
    m_edit->setFocusPolicy(Qt::ClickFocus);
    // The text line fills the box and keeps its padding inside: a tap anywhere in the box is a tap
    // on the field, with its focus, caret and keyboard.
    m_edit->setTextMargins(padding);
    m_edit->setFont(Fonts::font(Fonts::svnGilroyMedium, 14));
    m_edit->setInputMethodHints(hintsFor(TextInputType::Text));
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, QColor::fromRgba(EKycColors::bodyText));
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(EKycColors::hint));
    // The platform's disabled look: the text faded.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x2B, 0x34, 0x3D, 0x61));
    m_edit->setPalette(p);
    m_validator = new MaxLengthValidator(200, this);
    m_edit->setValidator(m_validator);
    m_edit->installEventFilter(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // A refused keystroke restores the old text; that is no change.
        if (text == m_text)
            return;
        m_text = text;
        m_typedSinceFocus = true;
        emit edited(text);
    });
}

void EKycTextInput::restart(const QString &text)
{
    m_restarting = true;
    m_edit->setValidator(nullptr);
    m_edit->setText(text);
    m_validator->setCurrentText(text);
    m_edit->setValidator(m_validator);
    // A restarted field the customer has typed in loses the focus, as the keyboard closes: the
    // screen has taken her answer. One she has only just moved to keeps it, whatever the field she
    // left had the screen do.
    if (m_typedSinceFocus && m_edit->window()->focusWidget() == m_edit)
        Context::of(m_edit).unfocus();
    m_text = text;
    m_restarting = false;
    update();
}

void EKycTextInput::setTitle(const QString &title)
{
    m_title = title;
    updateAccessibleName();
}

void EKycTextInput::setHintText(const QString &hint)
{
    m_edit->setPlaceholderText(hint);
    updateAccessibleName();
}

void EKycTextInput::setLabel(const QString &label)
{
    m_label = label;
    updateAccessibleName();
}

void EKycTextInput::updateAccessibleName()
{
    // Never the text: a reader says that as the field's value.
    const QString name = !m_title.isEmpty()                     ? m_title
                         : !m_edit->placeholderText().isEmpty() ? m_edit->placeholderText()
                                                                : m_label;
    if (name != m_edit->accessibleName())
        m_edit->setAccessibleName(name);
}

void EKycTextInput::setMaxLength(int maxLength)
{
    m_validator->setMaxLength(maxLength);
}

void EKycTextInput::setInputType(TextInputType type)
{
    m_edit->setInputMethodHints(hintsFor(type));
}

void EKycTextInput::setInputEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
    update();
}

void EKycTextInput::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void EKycTextInput::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    // Tells a screen reader of the change; it reads the error with the field.
    m_edit->setAccessibleDescription(error);
    update();
}

QString EKycTextInput::text() const
{
    return m_edit->text();
}

bool EKycTextInput::hasInputFocus() const
{
    return m_edit->hasFocus();
}

QLabel *EKycTextInput::makeNote(QRgb color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Fonts::font(Fonts::svnGilroyMedium, 12, 400));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(p);
    return label;
}

bool EKycTextInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window or a popup taking over leaves the field focused within the module.
        const bool withinTheModule = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusIn && withinTheModule)
            m_typedSinceFocus = false;
        if (event->type() == QEvent::FocusOut && !m_restarting && withinTheModule)
            emit focusLost();
    }
    return QWidget::eventFilter(watched, event);
}

void EKycTextInput::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, m_radius, m_radius);
    painter.fillPath(path, QColor::fromRgba(EKycColors::inputFill));
    if (!m_edit->isEnabled())
        return;
    const bool red = !m_error.isEmpty() && !m_edit->hasFocus();
    painter.setPen(QPen(QColor::fromRgba(red ? EKycColors::error : EKycColors::white), 1));
    painter.drawPath(path);
}

} // namespace ekyc
