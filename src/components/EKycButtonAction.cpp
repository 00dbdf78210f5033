/*
 * The primary action button. configure() stores the enabled, loading and handler state and
 * restyles the base button from it. The click handler checks the stored flags, so taps while
 * disabled or loading do nothing.
 */
#include "components/EKycButtonAction.h"

#include "components/EKycColors.h"
#include "core/AppConfig.h"
#include "platform/FireAndForget.h"

namespace ekyc {

// Starts empty, disabled, not loading, with a handler that does nothing.
EKycButtonAction::EKycButtonAction(QWidget *parent)
    : EKycButtonAction(QString(), false, false, [] {}, parent)
{
}

EKycButtonAction::EKycButtonAction(const QString &text, bool isEnable, bool isLoading,
                                   std::function<void()> onPressed, QWidget *parent)
    : EKycButtonBase(parent)
{
    connect(this, &QAbstractButton::clicked, this, guardedHandler(this, [this] {
        if (m_isEnable && !m_isLoading) {
            const auto onPressed = m_onPressed; // a rebuild inside may replace it
            onPressed();
        }
    }));
    // The click connection is made before configure(), and because it reads the members, each
    // later configure() takes effect without reconnecting.
    configure(text, isEnable, isLoading, std::move(onPressed));
}

void EKycButtonAction::configure(const QString &text, bool isEnable, bool isLoading,
                                 std::function<void()> onPressed)
{
    m_isEnable = isEnable;
    m_isLoading = isLoading;
    m_onPressed = std::move(onPressed);
    // The brand colour is read again on each configure(), so a changed configuration shows on the
    // next rebuild.
    const QColor background = isEnable ? AppConfig::instance().getColor()
                                       : QColor::fromRgba(EKycColors::disabledButton);
    setLook(background, QColor::fromRgba(EKycColors::neutralBorder), 0,
            QColor::fromRgba(EKycColors::white));
    setCaption(text);
    setActing(isEnable);
    // The loading spinner is shown whether or not the button is enabled.
    setSpinnerShown(isLoading);
}

} // namespace ekyc
