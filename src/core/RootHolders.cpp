/*
 * Keeps one registration callback per provided holder name and replays them into Providers in the
 * fixed order.
 */
#include "core/RootHolders.h"

#include "core/SplashScreenNotifier.h"

#include <stdexcept>

namespace ekyc {

RootHolders::RootHolders()
{
    // Every instance starts with the splash notifier provided; a later provide of the same type
    // replaces that registration.
    provide<SplashScreenNotifier>();
}

void RootHolders::checkKnown(const QString &name)
{
    if (!order.contains(name))
        throw std::invalid_argument("not a root state holder: " + name.toStdString());
}

void RootHolders::registerInto(Providers &providers) const
{
    for (const QString &name : order) {
        if (const auto registration = registrations_.value(name))
            registration(providers);
    }
}

StepOneIntake *RootHolders::stepOneIntake(Providers &providers) const
{
    return stepOne_ ? stepOne_(providers) : nullptr;
}

} // namespace ekyc
