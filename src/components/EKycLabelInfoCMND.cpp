/*
 * Narrows the title-and-value pair to the screen width less an inset and turns on word wrap in
 * both labels, so a long value breaks into lines. The width is applied after construction, after
 * each configure and on every show, because it is only known once the control sits in a visible
 * window.
 */
#include "components/EKycLabelInfoCMND.h"

#include "components/EKycColors.h"
#include "components/ScreenMetrics.h"

#include <QLabel>

namespace ekyc {

namespace {
constexpr int screenInset = 96;
} // namespace

EKycLabelInfoCMND::EKycLabelInfoCMND(QWidget *parent)
    : EKycLabelInfoCMND(QString(), QString(), QColor::fromRgba(EKycColors::bodyText), parent)
{
}

EKycLabelInfoCMND::EKycLabelInfoCMND(const QString &title, const QString &value,
                                     const QColor &valueColor, QWidget *parent)
    : EKycLabelInfo(title, value, valueColor, parent)
{
    titleLabel()->setWordWrap(true);
    valueLabel()->setWordWrap(true);
    fitToScreen();
}

void EKycLabelInfoCMND::configure(const QString &title, const QString &value, const QColor &valueColor)
{
    EKycLabelInfo::configure(title, value, valueColor);
    fitToScreen();
}

void EKycLabelInfoCMND::showEvent(QShowEvent *event)
{
    fitToScreen();
    EKycLabelInfo::showEvent(event);
}

void EKycLabelInfoCMND::fitToScreen()
{
    // The screen width is known once the control is in its shown window.
    if (isWindow() || !window()->isVisible())
        return;
    // A 390-pixel screen gives 294; a screen narrower than 96 gives 0 rather than a negative
    // width.
    setFixedWidth(std::max(0, screenWidth(this) - screenInset));
}

} // namespace ekyc
