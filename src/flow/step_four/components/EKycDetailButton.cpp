/*
 * Builds the outlined detail button with the brand colour and the medium 14-pixel font, and calls
 * onPressed_ on each click.
 */
#include "flow/step_four/components/EKycDetailButton.h"

#include "components/EKycColors.h"
#include "components/Fonts.h"
#include "core/AppConfig.h"
#include "platform/FireAndForget.h"

namespace ekyc {

EKycDetailButton::EKycDetailButton(const QString &text, std::function<void()> onPressed, QWidget *parent)
    : EKycButtonBase(parent)
    , onPressed_(std::move(onPressed))
{
    const QColor brand = AppConfig::instance().getColor();
    setLook(QColor::fromRgba(EKycColors::noBgButton), brand, 1, brand);
    setFont(Fonts::font(Fonts::svnGilroyMedium, 14, 400));
    setCaption(text);
    setPadding(0);
    connect(this, &QAbstractButton::clicked, this, guardedHandler(this, [this] {
        // Copied before the call, so the function stays alive even if onPressed_ is replaced while
        // it runs.
        const auto onPressed = onPressed_;
        if (onPressed)
            onPressed();
    }));
}

QSize EKycDetailButton::sizeHint() const
{
    // Two pixels more than the caption in each direction; the padding is set to 0.
    return {fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height() + 2};
}

} // namespace ekyc
