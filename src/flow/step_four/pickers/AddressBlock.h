#pragma once

#include <QWidget>

namespace ekyc {

class EKycTextInput;

namespace picker {

class Box;
class RequiredLine;

// The drawing the address picker and its loading placeholder share: province box, district and
// ward boxes side by side, and the detail-address field, with their labels and required-field lines.
class AddressBlock : public QWidget
{
    Q_OBJECT
public:
    explicit AddressBlock(QWidget *parent = nullptr);

    Box *provinceBox;
    Box *districtBox;
    Box *wardBox;
    EKycTextInput *addressField;
    // Shown only while in error.
    RequiredLine *provinceLine;
    // Always there (text or empty) so that both columns stay level.
    RequiredLine *districtLine;
    RequiredLine *wardLine;
    // Shown only while in error.
    RequiredLine *addressLine;
};

} // namespace picker

} // namespace ekyc
