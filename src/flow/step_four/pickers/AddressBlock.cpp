/*
 * Builds the address drawing the pickers share: levelColumn creates each labelled box with its
 * required line and hands both back through the public members, which the owning widget then fills
 * and drives.
 */
#include "flow/step_four/pickers/AddressBlock.h"

#include "components/EKycMediumText.h"
#include "components/EKycTextInput.h"
#include "flow/step_four/pickers/PickerParts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ekyc::picker {

AddressBlock::AddressBlock(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addLayout(levelColumn(this, QStringLiteral("Tỉnh/ Thành phố"), provinceBox, provinceLine));
    // Only the province line is hidden here; the district and ward lines stay in the layout so the
    // two side-by-side columns keep the same height.
    provinceLine->hide();
    column->addSpacing(16);

    auto *levels = new QHBoxLayout;
    levels->setSpacing(16);
    levels->addLayout(levelColumn(this, QStringLiteral("Quận huyện"), districtBox, districtLine), 1);
    levels->addLayout(levelColumn(this, QStringLiteral("Phường xã"), wardBox, wardLine), 1);
    column->addLayout(levels);
    column->addSpacing(16);

    const QString addressTitle = QStringLiteral("Địa chỉ chi tiết");
    column->addWidget(label(addressTitle, this));
    column->addSpacing(11);
    addressField = new EKycTextInput(this);
    addressField->setTitle(addressTitle);
    addressField->setObjectName(QStringLiteral("addressField"));
    column->addWidget(addressField);
    // This line describes the field's inner line edit rather than the wrapper, and is made with
    // readOut, so its changes are announced.
    addressLine = new RequiredLine(addressField->lineEdit(), true, this);
    addressLine->hide();
    column->addWidget(addressLine);
}

} // namespace ekyc::picker
