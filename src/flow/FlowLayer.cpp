/*
 * Registers the registration flow with the module: five notifier holders, the named routes from
 * step one to success, and the OTP page built for each type. Each route entry is a factory, so a
 * page is created only when its route is opened.
 */
#include "flow/FlowLayer.h"

#include "flow/contract/EKycContract.h"
#include "flow/otp/EKycOTPNotifier.h"
#include "flow/otp/EKycOtp.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_four/EKycStepFourPointOne.h"
#include "flow/step_four/EKycStepFourPointTwo.h"
#include "flow/step_one/EKycStepOne.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/step_two/EKycStepTwo.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "flow/step_two/FeeDetailModalNotifier.h"
#include "flow/success/EKycSuccess.h"
#include "platform/WebView.h"

namespace ekyc {

void addFlowLayer(Module::Options &options)
{
    // Each screen family registers its holders and pages here; RootHolders keeps its fixed order.
    options.holders.provide<EKycStepOneNotifier>();
    options.holders.provide<EKycOTPNotifier>();
    options.holders.provide<FeeDetailModalNotifier>();
    options.holders.provide<EKycStepTwoNotifier>();
    options.holders.provide<EKycStepFourNotifier>();

    // Step one gets the cameras the module knows at the moment the route is opened.
    options.routes.setPage(QStringLiteral("/step_one"), [] { return new EKycStepOne(Module::cameras()); });
    // The OTP page has no fixed path; its factory receives the type string.
    options.routes.setOtpPage([](const QString &type) { return new EKycOtp(type); });
    options.routes.setPage(QStringLiteral("/step_two"), [] { return new EKycStepTwo; });
    options.routes.setPage(QStringLiteral("/step_four_point_one"), [] { return new EKycStepFourPointOne; });
    // The contract comes soon after 4.2: its web view gets ready meanwhile.
    options.routes.setPage(QStringLiteral("/step_four_point_two"), [] {
        WebView::warmUp();
        return new EKycStepFourPointTwo;
    });
    // The contract page fetches its own address once it is shown.
    options.routes.setPage(QStringLiteral("/ekyc_contract"), [] { return new EKycContract; });
    options.routes.setPage(QStringLiteral("/success_page"), [] { return new EKycSuccess; });
}

} // namespace ekyc
