#include "capture/card_camera/CardCameraPage.h"

#include "capture/CaptureCamera.h"
#include "components/AssetImage.h"
#include "components/CircularSpinner.h"
#include "components/EKycMediumText.h"
#include "components/Fonts.h"
#include "components/InkWell.h"
#include "core/AppConfig.h"
#include "core/Module.h"
#include "core/ToastHelper.h"
#include "platform/Announce.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/Platform.h"
#include "platform/camera/CameraController.h"
#include "platform/camera/CameraPreview.h"
#include "platform/camera/CameraService.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>

namespace ekyc {

namespace {

constexpr int headerHeight = 200;
constexpr int windowHeight = 228;
// Between the error area and the capture button, 80 where the screen is tall enough.
constexpr int captureGap = 80;
constexpr int minCaptureGap = 16;
constexpr int sideBar = 16;
constexpr int captureSize = 80;
constexpr int iconSize = 24;
const QString disabledCaptureIcon = QStringLiteral("./assets/images/ic_capture_disabled.png");

InkWell *iconButton(const QString &asset, int size, QWidget *parent)
{
    auto *button = new InkWell(parent);
    button->setCornerRadius(size / 2.0);
    auto *icon = new QLabel(button);
    icon->setPixmap(AssetImage::load(asset, {size, size}));
    icon->setGeometry(0, 0, size, size);
    button->resize(size, size);
    return button;
}

} // namespace

// Everything over the preview but the card window: the panels, and in the window either the photo
// being uploaded or the frame marks.
class CardCameraOverlay : public QWidget
{
public:
    CardCameraOverlay(QColor panelColor, QWidget *parent)
        : QWidget(parent)
        , m_panelColor(panelColor)
    {
    }

    void setWindowPicture(const QImage &picture)
    {
        m_picture = picture;
        update();
    }

    void setWindowTop(int top)
    {
        m_top = top;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int w = width();
        painter.fillRect(0, 0, w, m_top, m_panelColor);
        painter.fillRect(0, m_top, sideBar, windowHeight, m_panelColor);
        painter.fillRect(w - sideBar, m_top, sideBar, windowHeight, m_panelColor);
        painter.fillRect(0, m_top + windowHeight, w, height() - m_top - windowHeight, m_panelColor);
        const QRect window(sideBar, m_top, w - 2 * sideBar, windowHeight);
        if (!m_picture.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(window, m_picture);
        } else {
            painter.drawPixmap(window, AssetImage::load(QStringLiteral("assets/images/camera_temp.png"), window.size()));
        }
    }

private:
    QColor m_panelColor;
    QImage m_picture;
    int m_top = headerHeight;
};

CardCameraPage::CardCameraPage(ValidationStep step, Texts texts, CardCameraStyle style, QWidget *parent)
    : Page(parent)
    , m_step(step)
    , m_texts(std::move(texts))
    , m_style(std::move(style))
{
    m_notReadyColor = m_style.notReadyColor;
    m_windowTop = headerHeight;
    m_overlay = new CardCameraOverlay(m_style.panelColor, this);

    const bool plain = !m_style.textFamily.isEmpty();
    if (plain) {
        m_title = new QLabel(m_texts.title, m_overlay);
        m_title->setFont(Fonts::font(m_style.textFamily, 16));
        m_instruction = new QLabel(m_texts.instruction, m_overlay);
        m_instruction->setFont(Fonts::font(m_style.textFamily, 14));
        for (QLabel *label : {m_title, m_instruction}) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, m_style.textColor);
            label->setPalette(palette);
        }
    } else {
        m_title = new EKycMediumText(m_texts.title, 16, 400, QFont::StyleNormal, Qt::AlignLeft, m_overlay);
        m_instruction = new EKycMediumText(m_texts.instruction, 14, 400, QFont::StyleNormal, Qt::AlignHCenter, m_overlay);
    }
    // The title keeps to one line across the page; the instruction wraps.
    m_title->setWordWrap(false);
    m_instruction->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_instruction->setWordWrap(true);

    m_back = iconButton(m_style.backIcon, iconSize, m_overlay);
    m_back->setObjectName(QStringLiteral("backArrow"));
    // Icons only: screen readers (and the demo's scripted walks) find them by these names.
    m_back->setAccessibleName(QStringLiteral("Quay lại"));
    connect(m_back, &QAbstractButton::clicked, this, guardedHandler(this, [this] { backArrowPressed(); }));

    m_error = new QLabel(m_overlay);
    m_error->setObjectName(QStringLiteral("cardError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setFont(Fonts::font(Fonts::svnGilroyMedium, 14, 400));
    m_error->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 4px;"
                                          " padding-top: 10px; padding-bottom: 9px; color: #E20600; }")
                               .arg(m_style.errorBackground.name(QColor::HexArgb), m_style.errorBorder.name(QColor::HexArgb)));
    m_error->hide();

    m_capture = iconButton(m_style.captureIcon, captureSize, m_overlay);
    m_capture->setObjectName(QStringLiteral("captureButton"));
    m_capture->setAccessibleName(QStringLiteral("Chụp ảnh"));
    m_captureIcon = m_capture->findChild<QLabel *>();
    m_spinner = new CircularSpinner(QColor::fromRgba(0xFF939393), Qt::white, 2, m_capture);
    m_spinner->setObjectName(QStringLiteral("captureSpinner"));
    m_spinner->setGeometry(0, 0, captureSize, captureSize);
    m_spinner->hide();
    // The button takes taps in both looks; a tap while an upload runs is dropped by takePicture.
    connect(m_capture, &QAbstractButton::clicked, this, guardedHandler(this, [this] { fireAndForget(takePicture()); }));

    m_switch = iconButton(m_style.switchIcon, iconSize, m_overlay);
    m_switch->setObjectName(QStringLiteral("switchCamera"));
    m_switch->setAccessibleName(QStringLiteral("Đổi camera"));
    connect(m_switch, &QAbstractButton::clicked, this, guardedHandler(this, [this] { switchCamera(); }));
}

CardCameraPage::~CardCameraPage()
{
    // The preview goes before the camera it shows; a page deleted without being disposed still lets
    // go of its camera (m_camera).
    delete m_preview;
}

bool CardCameraPage::isCameraReady() const
{
    return m_camera && m_camera->isReady();
}

int CardCameraPage::cameraIndex() const
{
    return m_camera ? m_camera->index() : 0;
}

CameraController *CardCameraPage::controller() const
{
    return m_camera ? m_camera->controller() : nullptr;
}

MaskView CardCameraPage::maskView() const
{
    return {16, double(m_windowTop + 10), double(width() - 32), 228};
}

void CardCameraPage::initState()
{
    const QPointer<CardCameraPage> self(this);
    CaptureCamera::Setup setup;
    setup.settings = &AppConfig::getCameraController;
    // Only the newest frame is kept; nothing is judged before a tap.
    setup.onFrame = [self](const CameraImage &frame) {
        if (self)
            self->m_zeMRACameraImage = frame;
    };
    setup.errorPrefix = cameraErrorPrefix();
    m_camera = std::make_unique<CaptureCamera>(Module::cameras(), 0, std::move(setup));
    // The preview goes at once when the camera does, before its controller is let go.
    connect(m_camera.get(), &CaptureCamera::changed, this, guardedHandler(this, [this] {
        showPreview();
        markNeedsBuild();
    }));
    m_camera->open();
}

void CardCameraPage::build()
{
    if (!m_isSdkInitialized) {
        initZEMRASDK();
        m_isSdkInitialized = true;
    }
    const Shown state = shown();
    showPreview();
    m_overlay->setWindowPicture(state.isCapturedImage ? state.capturedImage : QImage());
    // Without a camera there is nothing to judge: the error area says why and the shutter rests.
    const bool noCamera = m_camera && m_camera->hasFailed();
    const bool errorShown = noCamera || state.isError;
    m_error->setVisible(errorShown);
    // A refusal is read out as it comes, as a toast is; a hidden one is forgotten, so that the
    // same refusal again is heard again.
    showAnnounced(m_error, !errorShown ? QString() : noCamera ? CaptureCamera::cannotOpenText : state.errorMessage);
    if (noCamera != m_showsNoCamera) {
        m_showsNoCamera = noCamera;
        m_capture->setEnabled(!noCamera);
        m_captureIcon->setPixmap(AssetImage::load(noCamera ? disabledCaptureIcon : m_style.captureIcon, {captureSize, captureSize}));
    }
    m_spinner->setVisible(state.isLoading);
    m_captureIcon->setVisible(!state.isLoading);
    layoutChildren();
}

void CardCameraPage::dispose()
{
    endVisit();
    fireAndForget(releaseCamera());
}

void CardCameraPage::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void CardCameraPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_notReadyColor);
}

void CardCameraPage::backArrowPressed()
{
    // A second tap while the camera is being released would navigate twice.
    if (m_isLeaving)
        return;
    m_isLeaving = true;
    endVisit();
    onBackPressed();
}

bool CardCameraPage::handleSystemBack()
{
    backArrowPressed();
    return true;
}

void CardCameraPage::setNotReadyColor(const QColor &color)
{
    m_notReadyColor = color;
    update();
}

void CardCameraPage::showPreview()
{
    CameraController *shownController = isCameraReady() ? controller() : nullptr;
    if (m_preview && m_preview->controller() == shownController)
        return;
    delete m_preview;
    m_preview = nullptr;
    if (!shownController)
        return;
    m_preview = new CameraPreview(shownController, this);
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_preview->setGeometry(rect());
    m_preview->lower();
    m_preview->show();
}

void CardCameraPage::layoutChildren()
{
    const int w = width();
    if (m_preview)
        m_preview->setGeometry(rect());
    m_overlay->setGeometry(rect());

    const QSize title = m_title->sizeHint();
    const int titleHeight = std::max(title.height(), iconSize - 2);
    m_title->setGeometry((w - title.width()) / 2, 47, title.width(), titleHeight);
    m_back->move(16, 45);
    const int instructionWidth = std::max(0, w - 32);
    m_instruction->setGeometry(16, 47 + titleHeight + 47, instructionWidth, m_instruction->heightForWidth(instructionWidth));

    int errorHeight = 34;
    if (m_error->isVisibleTo(m_overlay))
        errorHeight = std::max(m_error->heightForWidth(instructionWidth), m_error->sizeHint().height());
    // A short screen takes what the capture button lacks of room from the gap above it, then from
    // the panel above the card window, down to what that panel shows: both buttons stay in reach.
    const int lacking = headerHeight + windowHeight + 16 + errorHeight + captureGap + captureSize - height();
    const int fromGap = std::clamp(lacking, 0, captureGap - minCaptureGap);
    const int headerNeeded = m_instruction->geometry().bottom() + 16;
    const int fromHeader = std::clamp(lacking - fromGap, 0, std::max(0, headerHeight - headerNeeded));
    m_windowTop = headerHeight - fromHeader;
    m_overlay->setWindowTop(m_windowTop);
    const int errorTop = m_windowTop + windowHeight + 16;
    if (m_error->isVisibleTo(m_overlay))
        m_error->setGeometry(16, errorTop, instructionWidth, errorHeight);
    const int captureTop = errorTop + errorHeight + captureGap - fromGap;
    m_capture->setGeometry(w / 2 - captureSize / 2, captureTop, captureSize, captureSize);
    // The switch icon sits centred in the box right of the capture button, which the row centres
    // against the button's column (button and 16 below it).
    const int box = w / 2 - captureSize / 2;
    m_switch->move(w - box / 2 - iconSize / 2, captureTop + (captureSize + 16) / 2 - iconSize / 2);
    // The check judges the window where it is drawn.
    if (m_cardCheck)
        m_cardCheck->setScreen(QSizeF(size()), maskView());
}

void CardCameraPage::initZEMRASDK()
{
    const CameraDescription camera = m_camera ? m_camera->current().value_or(CameraDescription()) : CameraDescription();
    m_cardCheck = std::make_unique<CardCheck>(SdkConfig{QSizeF(size()), maskView(), m_step, camera});
}

QCoro::Task<> CardCameraPage::releaseCamera()
{
    if (!m_camera)
        co_return;
    auto releasing = m_camera->release();
    co_await std::move(releasing);
}

std::function<QCoro::Task<>()> CardCameraPage::cameraRelease()
{
    return [page = QPointer<CardCameraPage>(this)] { return releaseIfAlive(page); };
}

QCoro::Task<> CardCameraPage::releaseIfAlive(QPointer<CardCameraPage> page)
{
    if (!page)
        co_return;
    auto releasing = page->releaseCamera();
    co_await std::move(releasing);
}

QCoro::Task<> CardCameraPage::takePicture()
{
    // Nothing to judge before the first frame; one check and one upload at a time.
    if (m_isChecking || !m_zeMRACameraImage || shown().isLoading)
        co_return;
    CameraController *camera = controller();
    if (camera && camera->value().isTakingPicture)
        co_return;
    m_isChecking = true;
    const QPointer<CardCameraPage> self(this);
    // A page left while its still was taken or checked judges nothing.
    const auto stillHere = [&self] { return self && self->mounted(); };
    try {
        beforeCheck(*m_zeMRACameraImage);
        CardVerdict verdict;
        if (Platform::isIOS()) {
            if (!camera)
                throw CameraException(QString::fromLatin1(CameraController::uninitialized),
                                      QStringLiteral("takePicture() was called on an uninitialized CameraController."));
            auto taking = camera->takePicture();
            const QString still = co_await std::move(taking);
            // The still is an ID photo: it is kept no longer than its check, however that ends.
            const auto removeStill = qScopeGuard([still] { QFile::remove(still); });
            if (!stillHere())
                co_return;
            auto checking = m_cardCheck->detectFromFile(still);
            verdict = co_await std::move(checking);
            if (!stillHere())
                co_return;
        } else {
            verdict = m_cardCheck->detect(*m_zeMRACameraImage);
        }
        m_isChecking = false;
        onCardJudged(verdict);
    } catch (const CameraException &error) {
        if (stillHere())
            ToastHelper::showError(context(), QStringLiteral("Error occured while taking picture: ") + QString::fromUtf8(error.what()));
    } catch (const std::exception &error) {
        // A failed check shows nothing; the customer can tap again.
        Console::print(QStringLiteral("Card check failed: ") + QString::fromUtf8(error.what()));
    }
    if (self)
        m_isChecking = false;
}

void CardCameraPage::switchCamera()
{
    if (!m_camera)
        return;
    const std::optional<CameraDescription> camera = m_camera->switchCamera();
    if (camera && m_cardCheck)
        m_cardCheck->changeCamera(*camera);
}

} // namespace ekyc
