#pragma once

#include "components/EKycLabelInfo.h"

namespace ekyc {

// The label pair in a box of the screen width less 96, so that a long value (the ID card's
// issuing place) wraps inside it.
class EKycLabelInfoCMND : public EKycLabelInfo
{
    Q_OBJECT
public:
    explicit EKycLabelInfoCMND(QWidget *parent = nullptr);
    EKycLabelInfoCMND(const QString &title, const QString &value, const QColor &valueColor,
                      QWidget *parent = nullptr);

    void configure(const QString &title, const QString &value, const QColor &valueColor);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitToScreen();
};

} // namespace ekyc
