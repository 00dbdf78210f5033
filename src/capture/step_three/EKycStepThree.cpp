/*
 * Builds the step-three page: a scrolling column with the banner, the step indicator, a card
 * picture, three rules in a fixed-height box that scrolls on its own, a hint and the start button.
 * The constructor lays the widgets out once. Each build() reconfigures the banner, indicator and
 * button and rewrites the last rule. Tapping the link opens the terms URL from Settings. Start
 * pushes the front camera route, and both the indicator's back and the system back return to step
 * two.
 */
#include "capture/step_three/EKycStepThree.h"

#include "capture/step_three/PageBackground.h"
#include "components/AssetImage.h"
#include "components/EKycBanner.h"
#include "components/EKycButtonAction.h"
#include "components/EKycColors.h"
#include "components/EKycMediumText.h"
#include "components/EKycRichText.h"
#include "components/EKycStepIndicator.h"
#include "components/Fonts.h"
#include "components/TouchScrolling.h"
#include "core/AppConfig.h"
#include "core/LinkHelper.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// The step this page returns to on either back path.
const QString stepTwoRoute = QStringLiteral("/step_two");

// Insets one widget by 16px on each side.
QHBoxLayout *padded(QWidget *child)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(child);
    return row;
}

// These labels take HTML, so callers pass spans whose text is already escaped; word wrap lets a
// long rule run over several lines within the box's width.
QLabel *richText(const QString &html, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(html);
    return label;
}

// One run of text in its own font, as the rich texts of this page mix them.
QString span(const QString &text, const QString &family, int pixelSize, int weight, const QColor &color)
{
    // Only the text is HTML-escaped; family, size, weight and colour go in as given. The colour
    // and text are filled by one arg call, in a single pass, so percent markers inside the escaped
    // text are left as written.
    return QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; font-weight:%3; color:%4;\">%5</span>")
        .arg(family)
        .arg(pixelSize)
        .arg(weight)
        .arg(color.name(), text.toHtmlEscaped());
}

const QColor ruleColor = QColor::fromRgba(EKycColors::bodyText);

QString rule(const QString &text)
{
    // Every rule is 16px weight-400 text in the medium family and the body colour, matching the
    // font the last rule's EKycRichText is built with.
    return span(text, Fonts::svnGilroyMedium, 16, 400, ruleColor);
}

} // namespace

EKycStepThree::EKycStepThree(QWidget *parent)
    : Page(parent)
{
    setPageBackground(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The whole page scrolls vertically by touch. widgetResizable keeps the content as wide as the
    // viewport, and with the horizontal bar off, long lines wrap instead of scrolling sideways.
    auto *scroll = new QScrollArea(this);
    useTouchScrolling(scroll);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    // The content is painted with the page background too, since it covers the scroll area's
    // viewport.
    auto *content = new QWidget;
    setPageBackground(content);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);

    m_banner = new EKycBanner(content);
    column->addWidget(m_banner);
    column->addSpacing(9);
    // The indicator shows step 3, and its back action goes through onBackPressed, the same path as
    // the system back.
    m_indicator = new EKycStepIndicator(3, [this] { onBackPressed(); }, content);
    column->addWidget(m_indicator);
    column->addSpacing(9);

    auto *picture = new QLabel(content);
    picture->setPixmap(AssetImage::load(QStringLiteral("assets/images/ic_step_three_cccd.png"), QSize(272, 170)));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addLayout(padded(new EKycMediumText(QStringLiteral("Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo"),
                                                14, 400, QFont::StyleNormal, Qt::AlignHCenter, content)));
    column->addSpacing(16);

    auto *rulesBox = new QFrame(content);
    rulesBox->setObjectName(QStringLiteral("rulesBox"));
    // The box is fixed at 248px high. Its inner scroll area is transparent so the white box shows
    // through, and it lets the rules scroll inside when they are taller than the box.
    rulesBox->setFixedHeight(248);
    rulesBox->setStyleSheet(QStringLiteral("#rulesBox { background: #FFFFFF; border: 1px solid #C4C4C4; border-radius: 16px; }"));
    auto *boxLayout = new QVBoxLayout(rulesBox);
    boxLayout->setContentsMargins(10, 16, 10, 16);
    auto *rulesScroll = new QScrollArea(rulesBox);
    useTouchScrolling(rulesScroll);
    rulesScroll->setWidgetResizable(true);
    rulesScroll->setFrameShape(QFrame::NoFrame);
    rulesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rulesScroll->setStyleSheet(QStringLiteral("background: transparent;"));
    boxLayout->addWidget(rulesScroll);
    auto *rules = new QWidget;
    rulesScroll->setWidget(rules);
    auto *rulesColumn = new QVBoxLayout(rules);
    rulesColumn->setContentsMargins(0, 0, 0, 0);
    // Rules are 10px apart; the trailing stretch keeps them at the top when they are shorter than
    // the box.
    rulesColumn->setSpacing(10);
    rulesColumn->addWidget(richText(rule(QStringLiteral(
        "• Không sử dụng CMND/CCCD giả mạo, không chính chủ. Khách hàng chịu hoàn toàn trách nhiệm trước pháp luật về "
        "hình ảnh CMND/CCCD và các thông tin đã cung cấp.")), rules));
    rulesColumn->addWidget(richText(rule(QStringLiteral(
        "• Không được cho thuê, cho mượn tài khoản/thẻ ghi nợ, hoặc sử dụng tài khoản/thẻ ghi nợ của mình để thực hiện "
        "các giao dịch bất hợp pháp.")), rules));
    // The last rule starts with no spans; build() fills them on every build.
    m_lastRule = new EKycRichText(Fonts::font(Fonts::svnGilroyMedium, 16, 400), {}, rules);
    rulesColumn->addWidget(m_lastRule);
    rulesColumn->addStretch(1);
    column->addLayout(padded(rulesBox));
    column->addSpacing(16);

    // The hint mixes three runs: the regular word, then the bold button name and a bold tail, all
    // 14px in the body colour.
    auto *press = richText(span(QStringLiteral("Nhấn "), Fonts::svnGilroyMedium, 14, 400, ruleColor)
                               + span(QStringLiteral("Bắt đầu"), Fonts::svnGilroyBold, 14, 700, ruleColor)
                               + span(QStringLiteral(" thực hiện việc xác thực thông tin"), Fonts::svnGilroyBold, 14, 700, ruleColor),
                           content);
    press->setAlignment(Qt::AlignHCenter);
    column->addLayout(padded(press));
    column->addSpacing(16);
    m_start = new EKycButtonAction(QStringLiteral("Bắt đầu"), true, false, [this] { start(); }, content);
    m_start->setObjectName(QStringLiteral("startButton"));
    column->addLayout(padded(m_start));
    column->addStretch(1);
}

void EKycStepThree::build()
{
    m_banner->configure();
    // The indicator and button get the same values as in the constructor, so every build leaves
    // them as first made.
    m_indicator->configure(3, [this] { onBackPressed(); });
    m_start->configure(QStringLiteral("Bắt đầu"), true, false, [this] { start(); });
    // The link takes the brand colour, which the host may have changed since.
    const QColor brand = AppConfig::instance().getColor();
    // Two spans: the rule text in the body colour, then the terms link in the brand colour, whose
    // tap calls openUrl.
    m_lastRule->setSpans(
        {{QStringLiteral("• Không được sử dụng tài khoản thanh toán/thẻ ghi nợ để thực hiện các giao dịch nhằm mục đích "
                         "rửa tiền, tài trợ khủng bố, lừa đảo, gian lận hoặc các hành vi vi phạm pháp luật khác. Đồng "
                         "thời, Quý khách đảm bảo tuân thủ đầy đủ các trách nhiệm, nghĩa vụ theo Hợp đồng mở và sử dụng "
                         "TKTT ký kết với Halvern, bao gồm"),
          ruleColor},
         {QStringLiteral(" Điều kiện giao dịch chung "), brand, [this] { openUrl(); }}});
}

void EKycStepThree::openUrl()
{
    // The URL is read from the current Settings at the moment of the tap, not when the page was
    // built.
    LinkHelper::openOrToast(context(), QUrl(Settings::current().termsPaymentAccountUrl),
                            QStringLiteral("Lỗi không tìm thấy trang web"));
}

bool EKycStepThree::handleSystemBack()
{
    // The system back always goes to step two, like the indicator's back, and returning true
    // reports that the back was handled here.
    onBackPressed();
    return true;
}

void EKycStepThree::onBackPressed()
{
    NavigatorHelper::backTo(context(), stepTwoRoute);
}

void EKycStepThree::start()
{
    // Start always opens the front camera first; the back side follows from the front review's
    // continue.
    NavigatorHelper::pushNamed(context(), QStringLiteral("/step_three_front_camera"));
}

} // namespace ekyc
