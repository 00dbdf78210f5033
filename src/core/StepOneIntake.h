#pragma once

#include "platform/camera/CameraDescription.h"

#include <QList>
#include <QString>

namespace ekyc {

// What the splash screen hands to the step-one state holder, which the registration flow builds.
class StepOneIntake
{
public:
    virtual ~StepOneIntake() = default;

    virtual void setCameras(const QList<CameraDescription> &cameras) = 0;
    virtual void setPartnerCode(const QString &partnerCode) = 0;
};

} // namespace ekyc
