/*
 * Keeps one process-wide Settings object, made from the built-in build values on first use.
 * current() reads it and set() overwrites it whole, so a reference taken from current() also sees
 * later set() calls.
 */
#include "core/Settings.h"

namespace ekyc {

namespace {
Settings &currentSettings()
{
    // Initialised once, on the first call of current() or set().
    static Settings settings = Settings::builtIn();
    return settings;
}
} // namespace

Settings Settings::builtIn()
{
    return Settings{
        QStringLiteral(EKYC_BASE_URL_TEST),
        QStringLiteral(EKYC_BASE_URL_PILOT),
        QStringLiteral(EKYC_BASE_URL_PRODUCTION),
        QStringLiteral(EKYC_DEFAULT_LOGO_URL),
        QStringLiteral(EKYC_TERMS_PAYMENT_ACCOUNT_URL),
        QStringLiteral(EKYC_TERMS_DEBIT_CARD_URL),
        QStringLiteral(EKYC_TERMS_ELECTRONIC_BANKING_URL),
        QStringLiteral(EKYC_DIGITAL_BANKING_REGISTER_URL),
        QStringLiteral(EKYC_SUPPORT_HOTLINE),
    };
}

const Settings &Settings::current()
{
    return currentSettings();
}

void Settings::set(const Settings &settings)
{
    currentSettings() = settings;
}

} // namespace ekyc
