/*
 * Builds the phone-number field on a white background: a fixed title, an EKycTextInput on the
 * phone keyboard limited to maxLength, an error line and a counter of remaining characters. The
 * constructor sets the fixed texts. configure restarts the input and the counter only on first use
 * or on a new key, while the error always follows the latest Params. Each edit goes to the caller
 * before the counter updates.
 */
#include "components/EKycEditTextPhoneNumber.h"

#include "components/EKycColors.h"
#include "components/EKycMediumText.h"
#include "components/EKycTextInput.h"
#include "platform/Announce.h"
#include "platform/FireAndForget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

namespace {
constexpr int gap = 8;
} // namespace

EKycEditTextPhoneNumber::EKycEditTextPhoneNumber(const Params &params, QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgba(EKycColors::white));
    setPalette(p);

    auto *titleLabel = new EKycMediumText(title, 14, 400, QFont::StyleNormal, Qt::AlignLeft, this);
    m_input = new EKycTextInput(this);
    m_input->setTitle(title);
    m_input->setHintText(hintText);
    m_input->setMaxLength(maxLength);
    m_input->setInputType(TextInputType::Phone);
    m_error = EKycTextInput::makeNote(EKycColors::error, this);
    m_counter = EKycTextInput::makeNote(EKycColors::bodyText, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleLabel);
    column->addSpacing(gap);
    column->addWidget(m_input);
    column->addSpacing(gap);
    column->addWidget(m_error);
    column->addWidget(m_counter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Both callbacks are called without a check, so Params must set callback and
    // onEditTextLostFocus.
    connect(m_input, &EKycTextInput::edited, this, guardedHandler(this, [this](const QString &text) {
        const auto callback = m_params.callback; // a rebuild inside may replace it
        callback(text);
        m_counter->setText(counterTextFor(text));
    }));
    connect(m_input, &EKycTextInput::focusLost, this, guardedHandler(this, [this] {
        const auto lostFocus = m_params.onEditTextLostFocus;
        lostFocus();
    }));

    configure(params);
}

void EKycEditTextPhoneNumber::configure(const Params &params)
{
    const bool restart = !m_started || params.key != m_params.key;
    m_params = params;
    if (restart) {
        m_started = true;
        m_input->restart(params.text);
        m_counter->setText(counterTextFor(params.text));
    }
    // Unlike the text, the error is reapplied on every configure, so an empty errorText clears it.
    m_input->setError(params.errorText);
    m_error->setVisible(!params.errorText.isEmpty());
    showAnnounced(m_error, params.errorText);
}

QString EKycEditTextPhoneNumber::text() const
{
    return m_input->text();
}

QString EKycEditTextPhoneNumber::counterText() const
{
    return m_counter->text();
}

QString EKycEditTextPhoneNumber::counterTextFor(const QString &text)
{
    // It counts characters, not digits, so any typed character lowers it. For example, "09" gives
    // 8.
    return QStringLiteral("Còn lại %1/10 số").arg(maxLength - text.size());
}

} // namespace ekyc
