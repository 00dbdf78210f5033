#pragma once

#include <QWidget>

#include <functional>

namespace ekyc {

class EKycButtonActionNoBg;
class LoadingOverlay;

// What a step-four page shows after a failed load: the error line and "Thử lại", which runs
// `retry`. Hidden until the page shows it.
class EKycStepFourLoadFailure : public QWidget
{
    Q_OBJECT
public:
    EKycStepFourLoadFailure(std::function<void()> retry, QWidget *parent = nullptr);

    EKycButtonActionNoBg *retryButton() const { return retry_; }

    // Follows the page's load: the loading overlay while it runs, this row once it has failed (or
    // when `otherFailure`). A failed load takes the overlay down too, so that back and the retry
    // can be reached.
    void follow(LoadingOverlay &overlay, bool loaded, bool failed, bool otherFailure = false);

private:
    EKycButtonActionNoBg *retry_;
};

} // namespace ekyc
