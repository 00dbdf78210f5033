/*
 * Lays out the liveness recording screen by hand on fixed numbers: a camera preview at the back,
 * the face overlay, the close button and message panel near the top, and at the bottom the
 * count-down above a centred record button with the switch button to its right. configure()
 * applies a State given by the page. It rebuilds the preview only when readiness or the controller
 * changes, and swaps the icon or the spinner only when the button state differs. resizeEvent runs
 * layOut, which sizes the overlay to the width and places the rest from the bottom up.
 */
#include "capture/liveness/LivenessView.h"

#include "capture/liveness/LivenessNotifier.h"
#include "components/AssetImage.h"
#include "components/CircularSpinner.h"
#include "components/EKycColors.h"
#include "components/EKycMediumText.h"
#include "components/Fonts.h"
#include "components/InkWell.h"
#include "platform/Announce.h"
#include "platform/camera/CameraPreview.h"

#include <QLabel>
#include <QPainter>

namespace ekyc {

namespace {

constexpr int panelWidth = 296;
constexpr int buttonSize = 80;

QLabel *imageLabel(const QString &asset, QSize size, QWidget *parent)
{
    // The label takes the asset's size; the caller moves it, and the parent owns it.
    auto *label = new QLabel(parent);
    label->setPixmap(AssetImage::load(asset, size));
    label->resize(size);
    return label;
}

} // namespace

// The seconds left of a recording in the grey medium text, drawn rather than a label: it is no
// text node, so a screen reader is not told of every tick over the instructions.
class CountdownText : public QWidget
{
public:
    explicit CountdownText(QWidget *parent)
        : QWidget(parent)
    {
        setFont(Fonts::font(Fonts::svnGilroyMedium, 14, 400));
    }

    void setText(const QString &text)
    {
        // Skips the relayout and repaint when configure passes the same text again.
        if (text == m_text)
            return;
        m_text = text;
        // sizeHint depends on the text, so layouts must ask for it again.
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }

    // The extent of the text as a single line in this widget's font.
    QSize sizeHint() const override { return fontMetrics().size(Qt::TextSingleLine, m_text); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor::fromRgba(EKycColors::secondaryText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
};

LivenessView::LivenessView(QWidget *parent)
    : QWidget(parent)
{
    m_faceOverlay = new QLabel(this);
    m_faceOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_countdown = new CountdownText(this);

    m_record = new InkWell(this);
    // A corner radius of half the side makes the 80 × 80 ink well round.
    m_record->setCornerRadius(buttonSize / 2.0);
    m_record->resize(buttonSize, buttonSize);
    // Icons only: screen readers (and the demo's scripted walks) find them by these names.
    m_record->setAccessibleName(QStringLiteral("Quay video"));
    m_recordImage = new QLabel(m_record);
    m_recordImage->resize(buttonSize, buttonSize);
    // Covers the same 80 × 80 as the icon; configure shows only one of the two.
    m_spinner = new CircularSpinner(QColor::fromRgba(EKycColors::spinnerArc), Qt::white, 2, m_record);
    m_spinner->resize(buttonSize, buttonSize);
    connect(m_record, &InkWell::clicked, this, &LivenessView::recordTapped);

    m_switch = new InkWell(this);
    m_switch->resize(24, 24);
    m_switch->setAccessibleName(QStringLiteral("Đổi camera"));
    imageLabel(QStringLiteral("./assets/images/ic_switch_camera.png"), {24, 24}, m_switch);
    connect(m_switch, &InkWell::clicked, this, &LivenessView::switchTapped);

    // The 16-high row cuts the declared 60 x 60 tap area to 60 x 16.
    m_close = new InkWell(this);
    m_close->resize(60, 16);
    m_close->setAccessibleName(QStringLiteral("Đóng"));
    imageLabel(QStringLiteral("./assets/images/ic_x.png"), {16, 16}, m_close);
    connect(m_close, &InkWell::clicked, this, &LivenessView::closeTapped);

    m_messagePanel = new QWidget(this);
    m_messagePanel->resize(panelWidth, 105);
    imageLabel(QStringLiteral("./assets/images/bg_liveness_msg.png"), {panelWidth, 105},
                                     m_messagePanel);
    imageLabel(QStringLiteral("./assets/images/ic_liveness_avatar_1.png"), {78, 78}, m_messagePanel)->move(8, 6);
    m_message = new EKycMediumText(QString(), 14, 400, QFont::StyleNormal, Qt::AlignLeft, m_messagePanel);
    // The text starts right of the 78-wide avatar, at 86, and is 296 − 94 = 202 wide and 90 high.
    m_message->setGeometry(8 + 78, 0, panelWidth - 8 - 78 - 8, 90);

    // Applies a default State, so the widgets are set before the page's first build.
    configure(State());
}

void LivenessView::configure(const State &state)
{
    const bool wantPreview = state.isCameraReady && state.controller;
    // Drops the preview when the camera is not ready or has no controller, and also when the
    // controller changed, so the next block builds one for the new controller; deleting a null
    // pointer does nothing.
    if (!wantPreview || (m_preview && m_preview->controller() != state.controller)) {
        delete m_preview;
    }
    if (wantPreview && !m_preview) {
        m_preview = new CameraPreview(state.controller, this);
        m_preview->setGeometry(rect());
        // Lowered below the overlay and the controls, which are created earlier and would
        // otherwise sit beneath it.
        m_preview->lower();
        m_preview->show();
    }

    // 7 shows 00:07, and 0 shows 00:00.
    m_countdown->setText(QStringLiteral("00:0") + QString::number(state.countdown));

    // Reloads the icon only when the state changes, not on every build.
    if (state.captureButtonState != m_buttonState) {
        m_buttonState = state.captureButtonState;
        const bool processing = m_buttonState == LivenessNotifier::processing;
        m_spinner->setVisible(processing);
        m_recordImage->setVisible(!processing);
        // Every state but ready shows the disabled icon; in processing the spinner hides it.
        m_recordImage->setPixmap(AssetImage::load(m_buttonState == LivenessNotifier::ready
                                                      ? QStringLiteral("./assets/images/ic_capture.png")
                                                      : QStringLiteral("./assets/images/ic_capture_disabled.png"),
                                                  {buttonSize, buttonSize}));
    }
    showAnnounced(m_message, state.livenessMessage);
    // Placed again because the new count-down text may change its width.
    placeCountdown();
}

QString LivenessView::countdownText() const
{
    return m_countdown->text();
}

QString LivenessView::messageText() const
{
    return m_message->text();
}

bool LivenessView::showsSpinner() const
{
    // isHidden reports the spinner's own flag, even while the view itself is not shown.
    return !m_spinner->isHidden();
}

void LivenessView::resizeEvent(QResizeEvent *)
{
    layOut();
}

int LivenessView::buttonRowTop() const
{
    // On an 844-high view: 844 − 32 − 16 − 80 = 716.
    return height() - 32 - 16 - buttonSize;
}

void LivenessView::placeCountdown()
{
    const QSize size = m_countdown->sizeHint();
    m_countdown->setGeometry((width() - size.width()) / 2, buttonRowTop() - 16 - size.height(), size.width(),
                             size.height());
}

void LivenessView::layOut()
{
    const int w = width();
    if (m_preview)
        m_preview->setGeometry(rect());

    // The height follows the width: 390 wide gives 844, and 360 wide gives 779.
    const QPixmap overlay = AssetImage::load(QStringLiteral("./assets/images/liveness_face_bg.png"), {w, w * 844 / 390});
    m_faceOverlay->setPixmap(overlay);
    // Takes the height of the loaded pixmap, and starts at the top edge.
    m_faceOverlay->setGeometry(0, 0, w, overlay.height());

    // Bottom panel, 32 above the bottom edge: the count-down, 16 of space, then the button row
    // whose record button sits centred on the screen with 16 of space under it.
    const int rowTop = buttonRowTop();
    placeCountdown();
    m_record->move((w - buttonSize) / 2, rowTop);
    // With w = 390 the right box starts at 390 − 155 = 235 and is 155 wide, so the 24-wide switch
    // sits at 235 + 65 = 300, 28 below the row's top.
    const int switchBoxLeft = w - (w / 2 - 40);
    m_switch->move(switchBoxLeft + (w / 2 - 40 - 24) / 2, rowTop + (buttonSize - 24) / 2);

    const int panelLeft = (w - panelWidth) / 2;
    // Both are left-aligned to the centred 296-wide panel, which starts at 47 when w = 390. The
    // close row is at 68 and the panel at 88.
    m_close->move(panelLeft, 68);
    m_messagePanel->move(panelLeft, 68 + 16 + 4);
}

} // namespace ekyc
