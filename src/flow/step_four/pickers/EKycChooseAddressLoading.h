#pragma once

#include <QWidget>

namespace ekyc {

namespace picker {
class AddressBlock;
}

// Stands where an address picker goes while the province tree loads: drawn like it, with
// "Đang tải ..." in the boxes and a disabled detail field; taps do nothing.
class EKycChooseAddressLoading : public QWidget
{
    Q_OBJECT
public:
    explicit EKycChooseAddressLoading(QWidget *parent = nullptr);

    picker::AddressBlock *block() const { return block_; }

private:
    QString provinceText_ = QStringLiteral("Đang tải ...");
    QString districtText_ = QStringLiteral("Đang tải ...");
    QString wardText_ = QStringLiteral("Đang tải ...");
    picker::AddressBlock *block_;
};

} // namespace ekyc
