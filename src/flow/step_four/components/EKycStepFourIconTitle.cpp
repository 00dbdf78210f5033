/*
 * Builds the icon-and-title row. A label as wide as the icon box holds the scaled icon. A single
 * rich-text label holds the escaped title and, when there is one, the italic subtitle.
 */
#include "flow/step_four/components/EKycStepFourIconTitle.h"

#include "components/AssetImage.h"
#include "components/EKycMediumText.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ekyc {

EKycStepFourIconTitle::EKycStepFourIconTitle(const QString &image, QSize iconBox, const QString &title,
                                             const QString &subTitle, QWidget *parent)
    : QWidget(parent)
    , title_(title)
    , subTitle_(subTitle)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *icon = new QLabel(this);
    // Only the width is fixed; the height follows the row, with the icon centred in it.
    icon->setFixedWidth(iconBox.width());
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(AssetImage::load(image, iconBox, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    auto *text = new EKycMediumText(QString(), 14, 400, QFont::StyleNormal, Qt::AlignLeft, this);
    // Our own fixed texts, escaped all the same; pre-wrap keeps the subtitle's leading blank.
    text->setTextFormat(Qt::RichText);
    text->setTextInteractionFlags(Qt::NoTextInteraction); // a tap passes on to the page, as on plain text
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">") + title.toHtmlEscaped();
    // The subtitle follows the title with no separator, so any space between them has to be part
    // of the subtitle text.
    if (!subTitle.isEmpty())
        html += QStringLiteral("<i>") + subTitle.toHtmlEscaped() + QStringLiteral("</i>");
    text->setText(html + QStringLiteral("</span>"));
    row->addWidget(text, 1, Qt::AlignVCenter);
}

// Returns the text as given, before escaping.
QString EKycStepFourIconTitle::title() const
{
    return title_;
}

QString EKycStepFourIconTitle::subTitle() const
{
    return subTitle_;
}

} // namespace ekyc
