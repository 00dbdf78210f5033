/*
 * Maps route names to page factories and hands them to a Navigator. Table routes build through
 * build(); the two OTP names and any unknown name build through generate(). installInto copies the
 * whole object, so every setter must run before it, and later changes do not reach an installed
 * navigator.
 */
#include "core/ModuleRoutes.h"

#include "core/PlaceholderPage.h"
#include "platform/Console.h"
#include "platform/NoRoutePage.h"

#include <stdexcept>

namespace ekyc {

void ModuleRoutes::setPage(const QString &routeName, PageFactory factory)
{
    if (!tableRoutes.contains(routeName))
        throw std::invalid_argument("not a route of the table: " + routeName.toStdString());
    pages_.insert(routeName, std::move(factory));
}

void ModuleRoutes::setOtpPage(OtpPageFactory factory)
{
    otpPage_ = std::move(factory);
}

void ModuleRoutes::setBeforePages(std::function<void()> prepare)
{
    beforePages_ = std::move(prepare);
}

Page *ModuleRoutes::build(const QString &routeName) const
{
    // The splash route skips the prepare step, and every other build runs it again rather than
    // once.
    if (beforePages_ && routeName != QLatin1String("/"))
        beforePages_();
    if (const PageFactory factory = pages_.value(routeName))
        return factory();
    return new PlaceholderPage(routeName);
}

void ModuleRoutes::installInto(Navigator &navigator) const
{
    // One shared copy is captured by every builder, so the navigator does not depend on this
    // object's lifetime.
    const auto routes = std::make_shared<const ModuleRoutes>(*this);
    QHash<QString, RouteBuilder> table;
    for (const QString &name : tableRoutes)
        table.insert(name, [routes, name](const RouteSettings &) { return routes->build(name); });
    navigator.setRoutes(std::move(table));
    navigator.setOnGenerateRoute([routes](const RouteSettings &settings) { return routes->generate(settings); });
}

// Generated pages carry no route settings: no name, no arguments, so a pop until a named route never
// stops at them.
PageRoute ModuleRoutes::generate(const RouteSettings &settings) const
{
    const QString name = settings.name.value_or(QString());
    Console::print(QStringLiteral("Go to Step: ") + name);
    // An absent name reads as empty and, like any other name, falls through to NoRoutePage.
    if (name == otpStepOne || name == otpStepFour) {
        if (beforePages_)
            beforePages_();
        const QString type = name == otpStepOne ? QStringLiteral("OTP_STEP_ONE") : QStringLiteral("OTP_STEP_FOUR");
        return {otpPage_ ? otpPage_(type) : new PlaceholderPage(name), {}};
    }
    return {new NoRoutePage(name), {}};
}

} // namespace ekyc
