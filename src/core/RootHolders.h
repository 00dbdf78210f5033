#pragma once

#include "core/StepOneIntake.h"
#include "platform/ChangeNotifier.h"
#include "platform/Providers.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace ekyc {

// The module's root state holders, registered in one fixed order. Each layer provides the holders it
// builds; a holder nobody provides yet is left out, the others keep their place.
class RootHolders
{
public:
    // The fixed order, outermost first.
    static inline const QStringList order{
        QStringLiteral("SplashScreenNotifier"),          QStringLiteral("EKycStepOneNotifier"),
        QStringLiteral("EKycOTPNotifier"),               QStringLiteral("FeeDetailModalNotifier"),
        QStringLiteral("EKycStepTwoNotifier"),           QStringLiteral("EKycStepFourNotifier"),
        QStringLiteral("EKycStepThreeNotifier"),         QStringLiteral("EKycStepThreeLivenessNotifier"),
        QStringLiteral("CaptureFrontIDNotifier"),        QStringLiteral("CaptureBackIDNotifier"),
        QStringLiteral("CaptureLivenessNotifier"),
    };

    RootHolders();

    // T must be one of `order` (by class name). The step-one holder also receives the splash screen's
    // hand-off when it implements StepOneIntake.
    template<std::derived_from<ChangeNotifier> T>
    void provide(std::function<T *()> create = [] { return new T; })
    {
        const QString name = QString::fromLatin1(T::staticMetaObject.className()).section(QLatin1String("::"), -1);
        checkKnown(name);
        registrations_.insert(name, [create = std::move(create)](Providers &providers) { providers.add<T>(create); });
        if constexpr (std::derived_from<T, StepOneIntake>)
            stepOne_ = [](Providers &providers) -> StepOneIntake * { return &providers.get<T>(); };
    }

    // Registers the provided holders in the fixed order; each is created on its first lookup.
    void registerInto(Providers &providers) const;
    // The step-one holder (created now if needed), or null while no layer provides one.
    StepOneIntake *stepOneIntake(Providers &providers) const;

private:
    static void checkKnown(const QString &name);

    QHash<QString, std::function<void(Providers &)>> registrations_;
    std::function<StepOneIntake *(Providers &)> stepOne_;
};

} // namespace ekyc
