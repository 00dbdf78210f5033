#pragma once

#include "platform/Navigator.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace ekyc {

// The module's named routes: the route table and the route generator of the two OTP routes. Each
// layer sets the pages it builds; a route whose page is not set yet shows a placeholder naming it.
class ModuleRoutes
{
public:
    // Pages that take the camera list read Module::cameras() when they are built.
    using PageFactory = std::function<Page *()>;
    // Builds the OTP page of the given type, "OTP_STEP_ONE" or "OTP_STEP_FOUR".
    using OtpPageFactory = std::function<Page *(const QString &type)>;

    // The sixteen routes of the table, in table order ("/" is the splash screen).
    static inline const QStringList tableRoutes{
        QStringLiteral("/"),
        QStringLiteral("/step_one"),
        QStringLiteral("/step_two"),
        QStringLiteral("/step_three"),
        QStringLiteral("/capture_front_id"),
        QStringLiteral("/step_three_back_camera"),
        QStringLiteral("/step_three_front_camera"),
        QStringLiteral("/step_three_liveness"),
        QStringLiteral("/step_three_liveeness_instruction"),
        QStringLiteral("/step_three_front_camera_review"),
        QStringLiteral("/step_three_back_camera_review"),
        QStringLiteral("/step_four_point_one"),
        QStringLiteral("/step_four_point_two"),
        QStringLiteral("/ekyc_contract"),
        QStringLiteral("/success_page"),
        QStringLiteral("/capture_liveness"),
    };
    static inline const QString otpStepOne = QStringLiteral("/otp_step_one");
    static inline const QString otpStepFour = QStringLiteral("/otp_step_four");

    // `routeName` must be one of tableRoutes.
    void setPage(const QString &routeName, PageFactory factory);
    void setOtpPage(OtpPageFactory factory);
    // Runs before any page but the splash screen is built: what the pages need and the splash does
    // not (the module's fonts), so that it stays off the splash's first frame.
    void setBeforePages(std::function<void()> prepare);

    // The page of a table route, as the table builds it.
    Page *build(const QString &routeName) const;

    // Gives the navigator a copy of these routes: the table, and the generator for names it does not
    // hold.
    void installInto(Navigator &navigator) const;
    PageRoute generate(const RouteSettings &settings) const;

private:
    QHash<QString, PageFactory> pages_;
    OtpPageFactory otpPage_;
    std::function<void()> beforePages_;
};

} // namespace ekyc
