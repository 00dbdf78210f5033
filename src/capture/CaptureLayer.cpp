#include "capture/CaptureLayer.h"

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
    options.routes.setPage(EKycStepThreeNotifier::frontReviewRoute, [] { return new EKycStepThreeFrontCameraReview; });
    options.routes.setPage(EKycStepThreeNotifier::backReviewRoute, [] { return new EKycStepThreeBackCameraReview; });
}

} // namespace ekyc
