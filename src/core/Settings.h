#pragma once

#include <QString>

namespace ekyc {

// The bank's addresses. Built in from the build settings (EKYC_* cache variables); a host may replace
// them through the module's embedding API before the module starts. Base URLs end with "/".
struct Settings
{
    QString baseUrlTest;        // env "dev"
    QString baseUrlPilot;       // env "pilot"
    QString baseUrlProduction;  // any other env, also none
    QString defaultLogoUrl;     // used when the host gives no usable logo
    QString termsPaymentAccountUrl;
    QString termsDebitCardUrl;
    QString termsElectronicBankingUrl;
    QString digitalBankingRegisterUrl;
    QString supportHotline;

    static Settings builtIn();
    static const Settings &current();
    static void set(const Settings &settings);
};

} // namespace ekyc
