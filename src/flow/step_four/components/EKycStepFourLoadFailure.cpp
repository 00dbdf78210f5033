/*
 * Builds the hidden failure row of a step-four page and, through follow, keeps both the row and
 * the page's loading overlay in step with the load flags the page passes on each update.
 */
#include "flow/step_four/components/EKycStepFourLoadFailure.h"

#include "components/EKycButtonActionNoBg.h"
#include "components/EKycColors.h"
#include "components/EKycTextInput.h"
#include "core/FailureText.h"
#include "platform/LoadingOverlay.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

EKycStepFourLoadFailure::EKycStepFourLoadFailure(std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(8);
    QLabel *message = EKycTextInput::makeNote(EKycColors::error, this);
    message->setText(generalFailureText());
    column->addWidget(message);
    retry_ = new EKycButtonActionNoBg(QStringLiteral("Thử lại"), std::move(retry), this);
    column->addWidget(retry_);
    // Starts hidden; only follow shows it.
    hide();
}

void EKycStepFourLoadFailure::follow(LoadingOverlay &overlay, bool loaded, bool failed, bool otherFailure)
{
    if ((loaded || failed) && overlay.isShowing())
        overlay.hide();
    else if (!loaded && !failed && !overlay.isShowing())
        overlay.show();
    // Visibility rests on the failure flags alone, whatever the overlay does.
    setVisible(failed || otherFailure);
}

} // namespace ekyc
