/*
 * Registers the capture screens with the core: the step-three and liveness holders and routes,
 * then the capture-only front, back and liveness holders and routes. Each route maps a path to a
 * factory that builds a new page every time the path is pushed. The liveness factories read
 * Module::cameras() when the page is built, not when it is registered.
 */
#include "capture/CaptureLayer.h"

#include "capture/capture_only/CaptureBackIDNotifier.h"
#include "capture/capture_only/CaptureFrontIDNotifier.h"
#include "capture/capture_only/CaptureIDPage.h"
#include "capture/capture_only/CaptureLiveness.h"
#include "capture/capture_only/CaptureLivenessNotifier.h"
#include "capture/liveness/EKycStepThreeLiveness.h"
#include "capture/liveness/EKycStepThreeLivenessInstruction.h"
#include "capture/liveness/EKycStepThreeLivenessNotifier.h"
#include "capture/step_three/CameraReviewPage.h"
#include "capture/step_three/EKycStepThree.h"
#include "capture/step_three/EKycStepThreeNotifier.h"
#include "capture/step_three/StepThreeCameraPage.h"

namespace ekyc {

void addCaptureLayer(Module::Options &options)
{
    // Each screen family registers its holders and pages here, in the root order of RootHolders.
    options.holders.provide<EKycStepThreeNotifier>();
    options.routes.setPage(QStringLiteral("/step_three"), [] { return new EKycStepThree; });
    options.routes.setPage(QStringLiteral("/step_three_front_camera"), [] { return new EKycStepThreeFrontCamera; });
    options.routes.setPage(QStringLiteral("/step_three_back_camera"), [] { return new EKycStepThreeBackCamera; });
    // The review routes use the notifier's own constants, so they match the names the notifier
    // navigates to.
    options.routes.setPage(EKycStepThreeNotifier::frontReviewRoute, [] { return new EKycStepThreeFrontCameraReview; });
    options.routes.setPage(EKycStepThreeNotifier::backReviewRoute, [] { return new EKycStepThreeBackCameraReview; });

    options.holders.provide<EKycStepThreeLivenessNotifier>();
    options.routes.setPage(QStringLiteral("/step_three_liveeness_instruction"),
                           [] { return new EKycStepThreeLivenessInstruction; });
    options.routes.setPage(QStringLiteral("/step_three_liveness"),
                           [] { return new EKycStepThreeLiveness(Module::cameras()); });

    // The front holder gets a factory for the back page, which it pushes unnamed after an accepted
    // front.
    options.holders.provide<CaptureFrontIDNotifier>(
        [] { return new CaptureFrontIDNotifier([]() -> Page * { return new CaptureBackID; }); });
    // No route is registered here for the back page; it is reached through the front holder's
    // factory.
    options.holders.provide<CaptureBackIDNotifier>();
    options.holders.provide<CaptureLivenessNotifier>();
    options.routes.setPage(QStringLiteral("/capture_front_id"), [] { return new CaptureFrontID; });
    options.routes.setPage(QStringLiteral("/capture_liveness"), [] { return new CaptureLiveness(Module::cameras()); });
}

} // namespace ekyc
