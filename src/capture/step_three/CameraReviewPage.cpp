/*
 * Builds the two ID-card review pages on one shared layout: a heading, the photo, a grey box of
 * three title–value rows, a note and the retake and continue buttons. The constructor lays the
 * widgets out once. Each build() asks the subclass's shown() for the photo and rows, fills them
 * in, and hides the middle row when its Row says so. Each subclass supplies its heading, its
 * Navigation (events and routes), whether the last row uses the wide label, and how to clear its
 * side's live photo in EKycStepThreeNotifier.
 */
#include "capture/step_three/CameraReviewPage.h"

#include "capture/step_three/EKycStepThreeNotifier.h"
#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "components/EKycColors.h"
#include "components/EKycLabelInfo.h"
#include "components/EKycLabelInfoCMND.h"
#include "components/EKycMediumText.h"
#include "components/ScreenMetrics.h"
#include "capture/step_three/PageBackground.h"
#include "core/EventHelper.h"
#include "core/NavigatorHelper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ekyc {

// The reviewed photo in a box with rounded corners; a larger photo is scaled down to fit, centred.
class ReviewPhoto : public QWidget
{
public:
    using QWidget::QWidget;

    // Stores the image and schedules a repaint; the box's size is set by the page, never by the
    // photo.
    void setPhoto(const QImage &photo)
    {
        m_photo = photo;
        update();
    }
    const QImage &photo() const { return m_photo; }

protected:
    // Nothing is drawn until a photo is set. The clip rounds the corners with an 8px radius. A
    // photo larger than the box in either direction is scaled to fit, keeping its aspect ratio; a
    // smaller one keeps its own size; either is centred. For example, a 640×480 photo in a 259×160
    // box becomes about 213×160, drawn from x ≈ 23.
    void paintEvent(QPaintEvent *) override
    {
        if (m_photo.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath corners;
        corners.addRoundedRect(QRectF(rect()), 8, 8);
        painter.setClipPath(corners);
        QSizeF size = m_photo.size();
        if (size.width() > width() || size.height() > height())
            size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        painter.drawImage(QRectF((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()),
                          m_photo);
    }

private:
    QImage m_photo;
};

namespace {

// One colour for the values on both pages, read once at static initialisation from the body-text
// colour.
const QColor valueColor = QColor::fromRgba(EKycColors::bodyText);

// Wraps one widget in a row with 16px margins on the left and right, the inset every block of the
// page shares.
QHBoxLayout *padded(QWidget *child)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);
    row->addWidget(child);
    return row;
}

// A label pair keeps its own width, at the start of the row.
QHBoxLayout *paddedAtStart(QWidget *child)
{
    QHBoxLayout *row = padded(child);
    row->addStretch(1);
    return row;
}

// A 1px light grey line across the full width of the box, with no side margins.
QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #F3F3F3; border: none;"));
    return line;
}

// The last row may be the wide EKycLabelInfoCMND; the cast lets it be configured through its own
// type, and every other label through the base.
void showRow(EKycLabelInfo *label, const CameraReviewPage::Row &row)
{
    if (auto *wide = qobject_cast<EKycLabelInfoCMND *>(label))
        wide->configure(row.title, row.value, valueColor);
    else
        label->configure(row.title, row.value, valueColor);
}

} // namespace

CameraReviewPage::CameraReviewPage(const QString &title, Navigation navigation, bool wideLastRow, QWidget *parent)
    : Page(parent)
    , m_navigation(std::move(navigation))
{
    setPageBackground(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(47);
    auto *heading = new EKycMediumText(title, 16, 600, QFont::StyleNormal, Qt::AlignLeft, this);
    heading->setAlignment(Qt::AlignHCenter);
    column->addLayout(padded(heading));
    column->addSpacing(16);
    m_photo = new ReviewPhoto(this);
    m_photo->setFixedHeight(160);
    column->addWidget(m_photo, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("reviewData"));
    box->setStyleSheet(QStringLiteral("#reviewData { background: #F6F6F6; border: 1px solid #F6F6F6; border-radius: 14px; }"));
    auto *data = new QVBoxLayout(box);
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(0);
    m_first = new EKycLabelInfo(box);
    m_middle = new EKycLabelInfo(box);
    m_last = wideLastRow ? new EKycLabelInfoCMND(box) : new EKycLabelInfo(box);
    data->addSpacing(16);
    data->addLayout(paddedAtStart(m_first));
    data->addSpacing(16);
    data->addWidget(divider(box));
    // The middle row and the space above it leave no gap when the row is hidden.
    m_middleSpace = new QWidget(box);
    m_middleSpace->setFixedHeight(16);
    data->addWidget(m_middleSpace);
    data->addLayout(paddedAtStart(m_middle));
    data->addSpacing(16);
    data->addWidget(divider(box));
    data->addSpacing(16);
    data->addLayout(paddedAtStart(m_last));
    data->addSpacing(16);
    column->addLayout(padded(box));
    column->addSpacing(16);

    column->addLayout(padded(new EKycMediumText(QStringLiteral("Vui lòng xác nhận để đảm bảo thông tin chính xác"), 14,
                                                400, QFont::StyleItalic, Qt::AlignLeft, this)));
    column->addSpacing(16);

    m_retake = new EKycButtonActionNoBg(QStringLiteral("Chụp lại"), [this] { retake(); }, this);
    m_retake->setObjectName(QStringLiteral("retakeButton"));
    m_continue = new EKycButtonAction(QStringLiteral("Tiếp tục"), true, false, [this] { proceed(); }, this);
    m_continue->setObjectName(QStringLiteral("continueButton"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->setSpacing(20);
    // Ignoring the buttons' preferred widths and giving each a stretch of 1 splits the row into
    // two equal halves, whatever their texts, with 20px between them.
    for (QWidget *button : {static_cast<QWidget *>(m_retake), static_cast<QWidget *>(m_continue)}) {
        button->setFixedHeight(48);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    // The stretches above and below share the leftover height equally, so the button row sits
    // midway in the space under the note.
    column->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
}

void CameraReviewPage::build()
{
    const Shown state = shown();
    // The photo box is 116px narrower than the screen, clamped at zero; on a 375px screen it is
    // 259px wide, and it is always 160px high.
    m_photo->setFixedWidth(std::max(0, screenWidth(this) - 116));
    m_photo->setPhoto(state.photo);
    showRow(m_first, state.first);
    showRow(m_middle, state.middle);
    // Both are toggled on every build, so a row hidden once comes back when a later answer shows
    // it.
    m_middle->setVisible(state.middle.shown);
    m_middleSpace->setVisible(state.middle.shown);
    showRow(m_last, state.last);
}

void CameraReviewPage::retake()
{
    // The event is logged before the side's live photo is cleared; the notifier's review copy
    // stays. The page then returns to the side's camera route.
    EventHelper::registerEventOnly(m_navigation.retakeEvent);
    clearCapturedImage();
    NavigatorHelper::backTo(context(), m_navigation.cameraRoute);
}

void CameraReviewPage::proceed()
{
    EventHelper::registerEventOnly(m_navigation.continueEvent);
    NavigatorHelper::pushNamed(context(), m_navigation.nextRoute);
}

// The Navigation fields run retakeEvent, cameraRoute, continueEvent, nextRoute: retake goes back
// to the front camera, and continue opens the back camera. The last row stays a plain label.
EKycStepThreeFrontCameraReview::EKycStepThreeFrontCameraReview(QWidget *parent)
    : CameraReviewPage(QStringLiteral("Xác nhận thông tin mặt trước CMND/ CCCD"),
                       {QStringLiteral("REGISTER_eKYC_OCR_CMND_F_RETRY"), QStringLiteral("/step_three_front_camera"),
                        QStringLiteral("REGISTER_eKYC_OCR_CMND_F"), QStringLiteral("/step_three_back_camera")},
                       false, parent)
{
}

// If no front answer has been kept yet, the values come from a default-constructed Data. The photo
// is the review copy, which clearing the live photo leaves in place.
CameraReviewPage::Shown EKycStepThreeFrontCameraReview::shown()
{
    const auto &holder = context().read<EKycStepThreeNotifier>();
    // Reached without an answer (a host naming this route first): empty values.
    const CaptureFrontResponseModel::Data data =
        holder.captureFrontResponseModel() ? holder.captureFrontResponseModel()->data : CaptureFrontResponseModel::Data{};
    return {holder.reviewFrontImage(),
            {QStringLiteral("Họ và tên"), data.name},
            {QStringLiteral("Số CMND/ CCCD"), data.pid},
            {QStringLiteral("Ngày sinh"), data.dob}};
}

void EKycStepThreeFrontCameraReview::clearCapturedImage()
{
    context().read<EKycStepThreeNotifier>().clearCapturedFrontImage();
}

// Continue leads on to the liveness instruction route; the wide label holds the place of issue.
EKycStepThreeBackCameraReview::EKycStepThreeBackCameraReview(QWidget *parent)
    : CameraReviewPage(QStringLiteral("Xác nhận thông tin mặt sau CMND/ CCCD"),
                       {QStringLiteral("REGISTER_eKYC_OCR_CMND_B_RETRY"), QStringLiteral("/step_three_back_camera"),
                        QStringLiteral("REGISTER_eKYC_OCR_CMND_B"), QStringLiteral("/step_three_liveeness_instruction")},
                       true, parent)
{
}

// The back page mixes two answers: the issue date and place come from the back answer, while the
// expiry date is the front answer's doe. The expiry row is shown unless the back answer's type is
// exactly "old_back".
CameraReviewPage::Shown EKycStepThreeBackCameraReview::shown()
{
    const auto &holder = context().read<EKycStepThreeNotifier>();
    const CaptureBackResponseModel::Data back =
        holder.captureBackResponseModel() ? holder.captureBackResponseModel()->data : CaptureBackResponseModel::Data{};
    const QString doe = holder.captureFrontResponseModel() ? holder.captureFrontResponseModel()->data.doe : QString();
    return {holder.reviewBackImage(),
            {QStringLiteral("Ngày cấp"), back.issueDate},
            {QStringLiteral("Ngày hết hạn"), doe, back.type != QLatin1String("old_back")},
            {QStringLiteral("Nơi cấp"), back.issueLoc}};
}

void EKycStepThreeBackCameraReview::clearCapturedImage()
{
    context().read<EKycStepThreeNotifier>().clearCapturedBackImage();
}

} // namespace ekyc
