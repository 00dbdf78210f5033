/*
 * Sets up a wrapping plain-text title label; configure is the one place that applies font, brand
 * colour, alignment and text, so the constructor and later callers style it alike.
 */
#include "flow/step_four/components/EKycStepFourTitleText.h"

#include "components/Fonts.h"
#include "core/AppConfig.h"

namespace ekyc {

EKycStepFourTitleText::EKycStepFourTitleText(const QString &text, qreal fontSize, Qt::Alignment textAlign, QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    configure(text, fontSize, textAlign);
}

void EKycStepFourTitleText::configure(const QString &text, qreal fontSize, Qt::Alignment textAlign)
{
    setFont(Fonts::font(Fonts::svnGilroyMedium, fontSize, 700));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, AppConfig::instance().getColor());
    setPalette(p);
    // Vertical centring is always added to the alignment the caller passes.
    setAlignment(textAlign | Qt::AlignVCenter);
    setText(text);
}

} // namespace ekyc
