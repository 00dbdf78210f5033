#include "flow/step_four/components/EKycStepFourIconTitle.h"

#include "components/AssetImage.h"
#include "components/EKycMediumText.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ekyc {

EKycStepFourIconTitle::EKycStepFourIconTitle(const QString &image, QSize iconBox, const QString &title,
                                             const QString &subTitle, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *icon = new QLabel(this);
    icon->setFixedWidth(iconBox.width());
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(AssetImage::load(image, iconBox, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    title_ = new EKycMediumText(title, 14, 400, QFont::StyleNormal, Qt::AlignLeft, this);
    title_->setWordWrap(false);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    subTitle_ = new EKycMediumText(subTitle, 14, 400, QFont::StyleItalic, Qt::AlignLeft, this);
    subTitle_->setWordWrap(false);
    subTitle_->setVisible(!subTitle.isEmpty());
    row->addWidget(subTitle_, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

QString EKycStepFourIconTitle::title() const
{
    return title_->text();
}

QString EKycStepFourIconTitle::subTitle() const
{
    return subTitle_->text();
}

} // namespace ekyc
