#pragma once

#include "components/EKycButtonBase.h"

#include <functional>

namespace ekyc {

// The small outlined "Chi tiết" button: white at 80 percent, a brand-colour border and caption.
// The screen that places it sets its size.
class EKycDetailButton : public EKycButtonBase
{
    Q_OBJECT
public:
    EKycDetailButton(const QString &text, std::function<void()> onPressed, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    std::function<void()> onPressed_;
};

} // namespace ekyc
