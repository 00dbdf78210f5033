/*
 * A secondary outlined button: EKycButtonBase paints it with a translucent white fill, a neutral
 * border of width 1 and a neutral caption. Each click runs whatever action configure last stored.
 */
#include "components/EKycButtonActionNoBg.h"

#include "components/EKycColors.h"
#include "platform/FireAndForget.h"

namespace ekyc {

EKycButtonActionNoBg::EKycButtonActionNoBg(QWidget *parent)
    : EKycButtonActionNoBg(QString(), [] {}, parent)
{
}

EKycButtonActionNoBg::EKycButtonActionNoBg(const QString &text, std::function<void()> onPressed,
                                           QWidget *parent)
    : EKycButtonBase(parent)
{
    setLook(QColor::fromRgba(EKycColors::noBgButton), QColor::fromRgba(EKycColors::neutralBorder), 1,
            QColor::fromRgba(EKycColors::neutralBorder));
    connect(this, &QAbstractButton::clicked, this, guardedHandler(this, [this] {
        // The action is copied before the call, so it may call configure and replace m_onPressed
        // without destroying the function that is running.
        const auto onPressed = m_onPressed;
        onPressed();
    }));
    configure(text, std::move(onPressed));
}

void EKycButtonActionNoBg::configure(const QString &text, std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    setCaption(text);
}

} // namespace ekyc
