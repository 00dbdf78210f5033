#pragma once

#include <QWidget>

#include <functional>

namespace ekyc {

class EKycButtonActionNoBg;

// What a step-four page shows after a failed load: the error line and "Thử lại", which runs
// `retry`. Hidden until the page shows it.
class EKycStepFourLoadFailure : public QWidget
{
    Q_OBJECT
public:
    EKycStepFourLoadFailure(std::function<void()> retry, QWidget *parent = nullptr);

    EKycButtonActionNoBg *retryButton() const { return retry_; }

private:
    EKycButtonActionNoBg *retry_;
};

} // namespace ekyc
