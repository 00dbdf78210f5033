/*
 * A plain-text, word-wrapping label in the secondary text colour. Its font, alignment and text all
 * come from configure, which the constructor also calls; the default constructor gives empty
 * left-aligned text at 14 and weight 400.
 */
#include "components/EKycMediumText.h"

#include "components/EKycColors.h"
#include "components/Fonts.h"

namespace ekyc {

EKycMediumText::EKycMediumText(QWidget *parent)
    : EKycMediumText(QString(), 14, 400, QFont::StyleNormal, Qt::AlignLeft, parent)
{
}

EKycMediumText::EKycMediumText(const QString &text, qreal fontSize, int fontWeight, QFont::Style fontStyle,
                               Qt::Alignment textAlign, QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(EKycColors::secondaryText));
    setPalette(p);
    // Inside a tappable row the label would take the button's text role, and colour.
    setForegroundRole(QPalette::WindowText);
    configure(text, fontSize, fontWeight, fontStyle, textAlign);
}

void EKycMediumText::configure(const QString &text, qreal fontSize, int fontWeight, QFont::Style fontStyle,
                               Qt::Alignment textAlign)
{
    // Only italic is passed on as a flag, so any other style gives the upright face.
    setFont(Fonts::font(Fonts::svnGilroyMedium, fontSize, fontWeight, fontStyle == QFont::StyleItalic));
    // Vertical centring is always added to the horizontal alignment given.
    setAlignment(textAlign | Qt::AlignVCenter);
    setText(text);
}

} // namespace ekyc
