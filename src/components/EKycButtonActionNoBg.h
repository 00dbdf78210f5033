#pragma once

#include "components/EKycButtonBase.h"

#include <functional>

namespace ekyc {

// The secondary, outlined button: always runs its action.
class EKycButtonActionNoBg : public EKycButtonBase
{
    Q_OBJECT
public:
    explicit EKycButtonActionNoBg(QWidget *parent = nullptr);
    EKycButtonActionNoBg(const QString &text, std::function<void()> onPressed, QWidget *parent = nullptr);

    void configure(const QString &text, std::function<void()> onPressed);

private:
    std::function<void()> m_onPressed;
};

} // namespace ekyc
