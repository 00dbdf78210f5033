#pragma once

#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_four/components/EKycStepFourLoadFailure.h"
#include "flow/step_four/pickers/EKycChooseAddress.h"
#include "platform/Page.h"

class QScrollArea;

namespace ekyc {

class EKycPageBody;

// What the 4.1 and 4.2 pages share: a scrolling body, EKycStepFourNotifier behind everything they
// show (their address pickers included), a load that starts when the page opens, and the row a
// failed load shows (its retry runs retry(), the whole load unless a page knows better). Each page
// puts that row where it belongs.
class EKycStepFourPage : public Page
{
    Q_OBJECT
public:
    QScrollArea *scrollArea() const;
    // What a failed load offers: the message and a retry.
    EKycStepFourLoadFailure *loadFailure() const { return loadFailure_; }

protected:
    explicit EKycStepFourPage(QWidget *parent);

    EKycPageBody *pageBody() const { return body_; }
    EKycStepFourNotifier &holder();
    // The picker of `address` as the holder has it; every pick and edit goes back to the holder.
    EKycChooseAddress::Params addressPickerParams(EKycStepFourNotifier &holder, EKycStepFourNotifier::Address address);

    void initState() override;
    void dispose() override;
    bool handleSystemBack() override;
    // The page's back arrow.
    virtual void onBackPressed() = 0;
    virtual void load() = 0;
    virtual void retry() { load(); }

private:
    EKycPageBody *body_;
    EKycStepFourLoadFailure *loadFailure_;
};

} // namespace ekyc
