#pragma once

#include "platform/Page.h"

#include <QImage>
#include <QString>

class QVBoxLayout;

namespace ekyc {

class EKycButtonAction;
class EKycButtonActionNoBg;
class EKycLabelInfo;
class ReviewPhoto;

// A side's review after its upload: the photo, three values the server read from it, and the
// choice between taking the photo again and going on. It reads EKycStepThreeNotifier at each build
// without listening to it.
class CameraReviewPage : public Page
{
    Q_OBJECT
public:
    struct Row
    {
        QString title;
        QString value;
        bool shown = true;
    };
    // The middle row may be hidden; the last is the wide one for a long place name on the back.
    struct Shown
    {
        QImage photo;
        Row first;
        Row middle;
        Row last;
    };

    struct Navigation
    {
        QString retakeEvent;
        QString cameraRoute;
        QString continueEvent;
        QString nextRoute;
    };

    CameraReviewPage(const QString &title, Navigation navigation, bool wideLastRow, QWidget *parent = nullptr);

    // "Chụp lại": the side's live photo is cleared and its camera page comes back.
    void retake();
    // "Tiếp tục"
    void proceed();

protected:
    void build() override;

    virtual Shown shown() = 0;
    virtual void clearCapturedImage() = 0;

private:
    Navigation m_navigation;
    ReviewPhoto *m_photo = nullptr;
    EKycLabelInfo *m_first = nullptr;
    EKycLabelInfo *m_middle = nullptr;
    QWidget *m_middleSpace = nullptr;
    EKycLabelInfo *m_last = nullptr;
    EKycButtonActionNoBg *m_retake = nullptr;
    EKycButtonAction *m_continue = nullptr;
};

// "/step_three_front_camera_review"
class EKycStepThreeFrontCameraReview : public CameraReviewPage
{
    Q_OBJECT
public:
    explicit EKycStepThreeFrontCameraReview(QWidget *parent = nullptr);

protected:
    Shown shown() override;
    void clearCapturedImage() override;
};

// "/step_three_back_camera_review"
class EKycStepThreeBackCameraReview : public CameraReviewPage
{
    Q_OBJECT
public:
    explicit EKycStepThreeBackCameraReview(QWidget *parent = nullptr);

protected:
    Shown shown() override;
    void clearCapturedImage() override;
};

} // namespace ekyc
