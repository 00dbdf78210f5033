/*
 * Builds an address block that looks like the picker but does nothing: no box is connected to a
 * list, every required line is hidden, and the detail field is disabled and shows a loading hint.
 */
#include "flow/step_four/pickers/EKycChooseAddressLoading.h"

#include "components/EKycTextInput.h"
#include "flow/step_four/pickers/AddressBlock.h"
#include "flow/step_four/pickers/PickerParts.h"

#include <QVBoxLayout>

namespace ekyc {

EKycChooseAddressLoading::EKycChooseAddressLoading(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    block_ = new picker::AddressBlock(this);
    column->addWidget(block_);
    block_->provinceBox->setText(provinceText_);
    block_->districtBox->setText(districtText_);
    block_->wardBox->setText(wardText_);
    for (picker::RequiredLine *line : {block_->provinceLine, block_->districtLine, block_->wardLine, block_->addressLine})
        line->hide();
    block_->addressField->setHintText(QStringLiteral("Đang tải..."));
    // No length limit is set, since nothing can be typed into the disabled field.
    block_->addressField->setMaxLength(std::numeric_limits<int>::max());
    block_->addressField->setInputEnabled(false);
}

} // namespace ekyc
