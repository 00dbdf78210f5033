/*
 * Builds the instruction screen shown before the face video: a scrolling column with the banner,
 * the step indicator, a heading, an animation, two instruction texts, a rich-text line with the
 * button label in bold, and the start button. The constructor creates and lays out every widget
 * once; build() later wires the banner, the indicator's back action and the start button, which
 * pushes "/step_three_liveness". The indicator's back and the system back both return to
 * "/step_three" through backTo.
 */
#include "capture/liveness/EKycStepThreeLivenessInstruction.h"

#include "components/AssetImage.h"
#include "components/EKycBanner.h"
#include "components/EKycButtonAction.h"
#include "components/EKycMediumText.h"
#include "components/EKycStepIndicator.h"
#include "components/Fonts.h"
#include "components/TouchScrolling.h"
#include "core/NavigatorHelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// 16 of space on each side of `child`, which takes the width between.
QWidget *padded(QWidget *child)
{
    // Created without a parent; it is reparented when the caller adds it to a layout.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(child);
    return row;
}

// Only the text is HTML-escaped; the family and weight go into the style attribute as given.
QString span(const QString &text, const QString &family, int weight)
{
    // For example, span("Bắt đầu", bold family, 700) gives a span with font-weight:700 around the
    // escaped label.
    return QStringLiteral("<span style=\"font-family:'%1'; font-weight:%2;\">%3</span>")
        .arg(family, QString::number(weight), text.toHtmlEscaped());
}

} // namespace

EKycStepThreeLivenessInstruction::EKycStepThreeLivenessInstruction(QWidget *parent)
    : Page(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A resizable widget makes the content follow the viewport width, so with the horizontal
    // scroll bar off only vertical scrolling is left.
    auto *scroll = new QScrollArea(this);
    useTouchScrolling(scroll);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Children stay horizontally centred and packed from the top instead of spreading over the
    // height.
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_banner = new EKycBanner;
    column->addWidget(m_banner);
    column->addSpacing(9);
    m_indicator = new EKycStepIndicator;
    column->addWidget(m_indicator);
    column->addSpacing(9);
    column->addWidget(padded(new EKycMediumText(QStringLiteral("3.3   Quay Video"), 16, 400, QFont::StyleNormal,
                                                Qt::AlignLeft)));

    auto *animation = new QLabel;
    animation->setAlignment(Qt::AlignCenter);
    animation->setPixmap(AssetImage::load(QStringLiteral("assets/images/liveness_instruction.gif"), {300, 220}));
    column->addWidget(animation, 0, Qt::AlignHCenter);

    column->addSpacing(27);
    column->addWidget(padded(new EKycMediumText(
        QStringLiteral("Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo"), 14, 400, QFont::StyleNormal,
        Qt::AlignLeft)));
    column->addSpacing(9);
    column->addWidget(padded(new EKycMediumText(QStringLiteral("1. Nhìn thẳng camera và cử động nhẹ\n"
                                                               "2. Không đeo kính, khẩu trang để đạt kết quả tốt nhất"),
                                                14, 400, QFont::StyleNormal, Qt::AlignLeft)));
    column->addSpacing(9);

    auto *press = new QLabel;
    press->setWordWrap(true);
    press->setTextFormat(Qt::RichText);
    press->setStyleSheet(QStringLiteral("color: #2B343D; font-size: 14px;"));
    press->setText(span(QStringLiteral("Nhấn "), Fonts::svnGilroyMedium, 400)
                   + span(QStringLiteral("Bắt đầu"), Fonts::svnGilroyBold, 700)
                   + span(QStringLiteral(" thực hiện việc xác thực thông tin"), Fonts::svnGilroyMedium, 400));
    column->addWidget(padded(press));

    column->addSpacing(24);
    m_start = new EKycButtonAction;
    column->addWidget(padded(m_start));
    // The trailing stretch keeps a short column at the top of a tall screen.
    column->addStretch();
    scroll->setWidget(content);
}

void EKycStepThreeLivenessInstruction::build()
{
    m_banner->configure();
    // The indicator is set to step 3, and its back arrow uses the same handler as the system back.
    m_indicator->configure(3, [this] { onBackPressed(); });
    m_start->configure(QStringLiteral("Bắt đầu"), true, false, [this] {
        NavigatorHelper::pushNamed(context(), QStringLiteral("/step_three_liveness"));
    });
}

bool EKycStepThreeLivenessInstruction::handleSystemBack()
{
    onBackPressed();
    // Returning true marks the system back as handled, so only backTo navigates.
    return true;
}

void EKycStepThreeLivenessInstruction::onBackPressed()
{
    NavigatorHelper::backTo(context(), QStringLiteral("/step_three"));
}

} // namespace ekyc
