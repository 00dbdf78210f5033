/*
 * Builds a column of an optional title, an EKycTextInput, and an error line or a sub-title note
 * below it, all driven by Params. configure restarts the input only on first use or on a new key;
 * otherwise it keeps the typed text and the shown error and updates only the title, hint, limits
 * and callbacks. An edit clears the shown error before the text goes to the caller, so the error
 * stays hidden until the key changes.
 */
#include "components/EKycEditText.h"

#include "components/EKycColors.h"
#include "components/EKycMediumText.h"
#include "platform/Announce.h"
#include "platform/FireAndForget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

namespace {
constexpr int gap = 8;
} // namespace

EKycEditText::EKycEditText(const Params &params, QWidget *parent)
    : QWidget(parent)
{
    m_titleBlock = new QWidget(this);
    m_title = new EKycMediumText(m_titleBlock);
    auto *titleColumn = new QVBoxLayout(m_titleBlock);
    // The gap under the title sits inside the title block, so hiding the block for an empty title
    // removes the gap too.
    titleColumn->setContentsMargins(0, 0, 0, gap);
    titleColumn->addWidget(m_title);

    m_input = new EKycTextInput(this);
    m_error = EKycTextInput::makeNote(EKycColors::error, this);
    m_subTitle = EKycTextInput::makeNote(EKycColors::bodyText, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBlock);
    column->addWidget(m_input);
    column->addSpacing(gap);
    column->addWidget(m_error);
    column->addWidget(m_subTitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(m_input, &EKycTextInput::edited, this, guardedHandler(this, [this](const QString &text) {
        m_shownError.clear();
        refreshNotes();
        const auto callback = m_params.callback; // a rebuild inside may replace it
        callback(text);
    }));
    connect(m_input, &EKycTextInput::focusLost, this, guardedHandler(this, [this] {
        if (const auto lostFocus = m_params.onEditTextLostFocus)
            lostFocus();
    }));

    configure(params);
}

void EKycEditText::configure(const Params &params)
{
    const bool restart = !m_started || params.key != m_params.key;
    m_params = params;
    if (restart) {
        m_started = true;
        m_shownError = params.errorText.value_or(QString());
        m_input->restart(params.text);
    }

    const QString title = params.title.value_or(QString());
    m_titleBlock->setVisible(!title.isEmpty());
    m_title->configure(title, 14, 400, QFont::StyleNormal, Qt::AlignLeft);
    // Without a visible title, accessibleTitle names the input for a screen reader.
    m_input->setTitle(title.isEmpty() ? params.accessibleTitle.value_or(QString()) : title);
    m_input->setHintText(params.hintText.value_or(QString()));
    m_input->setMaxLength(params.maxLength);
    m_input->setInputType(params.currentTextInputType.value_or(TextInputType::Text));
    m_input->setInputEnabled(params.enabled);
    refreshNotes();
}

QString EKycEditText::text() const
{
    return m_input->text();
}

void EKycEditText::refreshNotes()
{
    const bool errorShown = !m_shownError.isEmpty();
    m_input->setError(m_shownError);
    m_error->setVisible(errorShown);
    showAnnounced(m_error, m_shownError);
    m_subTitle->setText(m_params.subTitle.value_or(QString()));
    // The sub-title gives way to an error. A sub-title that is present but empty still counts as
    // shown.
    m_subTitle->setVisible(m_params.subTitle.has_value() && !errorShown);
}

} // namespace ekyc
