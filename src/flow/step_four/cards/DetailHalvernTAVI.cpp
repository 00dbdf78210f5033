/*
 * Shows a fixed description of a service package: a bold title, then rows with a check mark beside
 * text. The limit detail lines get an empty mark so their text lines up with the checked rows.
 * Each row comes from the row helper. The widget paints its own translucent grey rounded
 * background, so the 19/16 margins keep the text off its edges.
 */
#include "flow/step_four/cards/DetailHalvernTAVI.h"

#include "components/AssetImage.h"
#include "components/EKycMediumText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// A check row, or with `checked` false the same row with its box left empty.
QHBoxLayout *row(QWidget *parent, const QString &text, int weight, bool checked)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(0);
    auto *box = new QLabel(parent);
    box->setFixedSize(16, 11);
    // The empty box still takes 16 by 11, so unchecked rows indent their text exactly as checked
    // ones do.
    if (checked)
        box->setPixmap(AssetImage::load(QStringLiteral("assets/images/ic_checked.png"), {16, 11}, parent->devicePixelRatioF()));
    // Aligned to the top so the mark stays beside the first line when long text wraps.
    layout->addWidget(box, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(new EKycMediumText(text, 14, weight, QFont::StyleNormal, Qt::AlignLeft, parent), 1);
    return layout;
}

} // namespace

DetailHalvernTAVI::DetailHalvernTAVI(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(19, 16, 19, 16);
    column->setSpacing(0);
    column->addWidget(new EKycMediumText(QStringLiteral("Gói dịch vụ Halvern TAVI"), 14, 700, QFont::StyleNormal, Qt::AlignLeft, this));
    column->addSpacing(22);
    column->addLayout(row(this, QStringLiteral("Hạn mức giao dịch"), 700, true));
    column->addSpacing(11);
    column->addLayout(row(this, QStringLiteral("Nhận tiền và gửi vào tài khoản và gửi tiết kiệm: Không giới hạn"), 400, false));
    column->addSpacing(8);
    column->addLayout(row(this,
                          QStringLiteral("Chuyển khoản hoặc thanh toán: Tối đa 50 triệu đồng/ lần/ngày và tối đa 100 triệu đồng/ tháng"),
                          400, false));
    column->addSpacing(8);
    column->addLayout(
        row(this, QStringLiteral("Nếu có nhu cầu tăng hạn mức giao dịch, Quý khách vui lòng tới chi nhánh Halvern"), 400, false));
    column->addSpacing(16);
    column->addLayout(row(this, QStringLiteral("Miễn phí duy trì dịch vụ"), 700, true));
    column->addSpacing(16);
    column->addLayout(row(this, QStringLiteral("Miễn phí chuyển khoản và giao dịch"), 700, true));
    column->addSpacing(16);
    column->addLayout(row(this, QStringLiteral("Miễn phí nhận OTP và Biến động số dư qua ứng dụng Halvern TAVI"), 700, true));
}

void DetailHalvernTAVI::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 16, 16);
    // Only a fill with radius 16 and no outline, unlike DashedPanel.
    painter.fillPath(box, QColor::fromRgba(0x66D4D4D4));
}

} // namespace ekyc
