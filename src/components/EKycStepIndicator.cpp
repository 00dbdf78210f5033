/*
 * Draws the flow header: a painted row of numbered circles joined by short lines, centred above a
 * full-width title box. The box holds the wrapped step title, with a back arrow laid over its left
 * edge. configure stores the step and the back action, reads the brand colour from the app
 * configuration, repaints the row, recolours and retitles the label, and refits the title box, so
 * calling it again also picks up a new colour. A click on the back arrow runs a copy of the stored
 * action.
 */
#include "components/EKycStepIndicator.h"

#include "components/AssetImage.h"
#include "components/EKycColors.h"
#include "components/Fonts.h"
#include "components/InkWell.h"
#include "core/AppConfig.h"
#include "platform/FireAndForget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace ekyc {

namespace {

constexpr int circleSize = 22;
constexpr int lineWidth = 28;
constexpr int gap = 9;
// Five circles with a gap after each and four lines with a gap after each: 5 × 31 + 4 × 37 = 303
// pixels, the row's fixed width.
constexpr int rowWidth = EKycStepIndicator::stepCount * (circleSize + gap)
                         + (EKycStepIndicator::stepCount - 1) * (lineWidth + gap);
constexpr int gapBelowRow = 25;
constexpr int backSize = 24;
constexpr int backLeft = 16;
constexpr int backTop = -2;

class ProgressRow : public QWidget
{
public:
    explicit ProgressRow(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(rowWidth, circleSize);
    }

    void setState(int step, const QColor &brand)
    {
        m_step = step;
        m_brand = brand;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The theme's default text: the module's base family at 14.
        painter.setFont(Fonts::font(Fonts::svnGilroy, 14));
        int x = 0;
        // Circles are numbered from 1, and a circle is drawn in the brand colour once the step has
        // reached it: at step 3, circles 1 to 3 and the lines before circles 2 and 3.
        for (int i = 1; i <= EKycStepIndicator::stepCount; ++i) {
            const bool reached = EKycStepIndicator::isReached(i, m_step);
            // A connecting line goes before every circle but the first, one pixel high through the
            // middle of the circles, and takes its colour from the circle after it.
            if (i >= 2) {
                painter.fillRect(QRect(x, circleSize / 2 - 1, lineWidth, 1),
                                 reached ? m_brand : QColor::fromRgba(EKycColors::hint));
                x += lineWidth + gap;
            }
            const QColor colour = reached ? m_brand : QColor::fromRgba(EKycColors::inactiveStep);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF circle(x, 0, circleSize, circleSize);
            painter.setPen(QPen(colour, 1));
            painter.setBrush(Qt::NoBrush);
            // The outline is drawn first, then the same ellipse is filled without a pen; the
            // half-pixel inset keeps the one-pixel outline inside the circle's square.
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
            painter.setPen(QColor::fromRgba(EKycColors::white));
            painter.drawText(circle, Qt::AlignCenter, QString::number(i));
            // Antialiasing is switched off again so the next connecting line is filled without it.
            painter.setRenderHint(QPainter::Antialiasing, false);
            x += circleSize + gap;
        }
    }

private:
    // At the default step 0 no circle is reached, so every circle is drawn inactive.
    int m_step = 0;
    QColor m_brand;
};

// Full width, as high as the title's lines; what sticks out (the top of the back arrow) is clipped.
// The title keeps clear of the back arrow on both sides, so it stays centred and a long one wraps
// instead of running under the arrow on a narrow phone.
class TitleBox : public QWidget
{
public:
    using QWidget::QWidget;
    QLabel *title = nullptr;

    void fit()
    {
        // The arrow's right edge plus 4 pixels is kept free on both sides: 16 + 24 + 4 = 44, so a
        // 375-pixel box leaves the title 287 pixels.
        const int inset = backLeft + backSize + 4;
        const int width = std::max(0, this->width() - 2 * inset);
        // heightForWidth gives the wrapped height; with no width left, the box keeps a single
        // line.
        const int lines = width > 0 ? title->heightForWidth(width) : title->fontMetrics().height();
        const int wanted = std::max(lines, title->fontMetrics().height());
        if (wanted != height())
            setFixedHeight(wanted);
        // The title takes the height just settled: the box may not be resized again before it shows.
        title->setGeometry(inset, 0, width, wanted);
    }

protected:
    void resizeEvent(QResizeEvent *) override { fit(); }
};

} // namespace

EKycStepIndicator::EKycStepIndicator(QWidget *parent)
    : EKycStepIndicator(0, [] {}, parent)
{
}

EKycStepIndicator::EKycStepIndicator(int step, std::function<void()> onBackPressed, QWidget *parent)
    : QWidget(parent)
{
    m_progress = new ProgressRow(this);

    auto *titleBox = new TitleBox(this);
    m_titleBox = titleBox;
    m_title = new QLabel(m_titleBox);
    titleBox->title = m_title;
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setFont(Fonts::font(Fonts::svnGilroySemibold, 16, 600));
    // One line's height, until the first fit knows the width.
    m_titleBox->setFixedHeight(m_title->fontMetrics().height());
    m_titleBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_back = new InkWell(m_titleBox);
    m_back->setGeometry(backLeft, backTop, backSize, backSize);
    m_back->setAccessibleName(QStringLiteral("Quay lại"));
    auto *arrow = new QLabel(m_back);
    arrow->setGeometry(0, 0, backSize, backSize);
    arrow->setPixmap(AssetImage::load(QStringLiteral("./assets/images/ic_back.png"),
                                      {backSize, backSize}, devicePixelRatioF()));
    // The copy keeps the action alive if it calls configure and replaces m_onBackPressed while it
    // runs.
    connect(m_back, &QAbstractButton::clicked, this, guardedHandler(this, [this] {
        const auto onBackPressed = m_onBackPressed;
        onBackPressed();
    }));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The fixed-width row is centred, while the title box takes the full width.
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    column->addSpacing(gapBelowRow);
    column->addWidget(m_titleBox);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    configure(step, std::move(onBackPressed));
}

void EKycStepIndicator::configure(int step, std::function<void()> onBackPressed)
{
    m_step = step;
    m_onBackPressed = std::move(onBackPressed);
    const QColor brand = AppConfig::instance().getColor();
    static_cast<ProgressRow *>(m_progress)->setState(step, brand);
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, brand);
    m_title->setPalette(p);
    m_title->setText(title(step));
    // Refitting here lets a title with more or fewer lines resize the box without waiting for a
    // resize event.
    static_cast<TitleBox *>(m_titleBox)->fit();
}

QString EKycStepIndicator::shownTitle() const
{
    return m_title->text();
}

QString EKycStepIndicator::title(int step)
{
    switch (step) {
    case 1:
        return QStringLiteral("Bước 1: Thông tin cơ bản");
    case 2:
        return QStringLiteral("Bước 2: Chọn số tài khoản mong muốn");
    case 3:
        return QStringLiteral("Bước 3: Chụp CMND/ CCCD và quay video");
    case 4:
        return QStringLiteral("Bước 4: Thông tin bổ sung và dịch vụ");
    case 5:
        return QStringLiteral("Thành công");
    default:
        return {};
    }
}

} // namespace ekyc
