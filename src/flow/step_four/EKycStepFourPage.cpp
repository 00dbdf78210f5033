#include "flow/step_four/EKycStepFourPage.h"

#include "components/EKycPageBody.h"
#include "flow/step_four/EKycStepFourNotifier.h"

#include <QScrollArea>

namespace ekyc {

EKycStepFourPage::EKycStepFourPage(QWidget *parent)
    : Page(parent)
    , body_(new EKycPageBody(this, EKycPageBody::Scrolls))
    , loadFailure_(new EKycStepFourLoadFailure([this] { retry(); }, body_))
{
}

QScrollArea *EKycStepFourPage::scrollArea() const
{
    return body_->scrollArea();
}

EKycStepFourNotifier &EKycStepFourPage::holder()
{
    return context().read<EKycStepFourNotifier>();
}

void EKycStepFourPage::initState()
{
    load();
}

} // namespace ekyc
