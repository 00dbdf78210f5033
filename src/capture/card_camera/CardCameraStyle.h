#pragma once

#include <QColor>
#include <QString>

namespace ekyc {

// The look of an ID-card camera page: the flow's pages are white around the card window, the
// capture-only service's dark.
struct CardCameraStyle
{
    QColor panelColor;
    // Empty: the flow's grey "svn_gilroy_medium" texts; else this family in textColor.
    QString textFamily;
    QColor textColor;
    QString backIcon;
    QString captureIcon;
    QString switchIcon;
    QColor errorBackground;
    QColor errorBorder;
    QColor notReadyColor;

    static CardCameraStyle flow();
    static CardCameraStyle captureOnly();
};

} // namespace ekyc
