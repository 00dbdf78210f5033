/*
 * Builds parts shared by the step-four card views: a panel that paints its own dashed frame, a
 * column of titled and bulleted description blocks, and a label that fetches a card picture.
 * DashedPanel draws everything in paintEvent and leaves layout to the child returned by content().
 * CardPicture sends its download through ApiHelper by handing a fetch coroutine to
 * NetworkImage::load. It then scales and rounds the image itself and sizes the label to fit.
 */
#include "flow/step_four/cards/CardParts.h"

#include "api/ApiHelper.h"
#include "components/AssetImage.h"
#include "components/EKycMediumText.h"
#include "components/NetworkImage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ekyc::cards {

namespace {
constexpr QRgb dashColor = 0xFFD4D4D4;
constexpr QRgb panelFill = 0x66D4D4D4;
constexpr int pictureWidth = 158;
} // namespace

DashedPanel::DashedPanel(QWidget *parent)
    : QWidget(parent)
    , content_(new QWidget(this))
{
    auto *outer = new QVBoxLayout(this);
    // 1 of line and 2 between the line and the box, then the box's own 16.
    outer->setContentsMargins(3 + 16, 3 + 16, 3 + 16, 3 + 16);
    outer->addWidget(content_);
}

void DashedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill is inset by 3 so that it starts inside the dashed line; this 3 matches the outer
    // part of the layout margins.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    painter.fillPath(clip, QColor::fromRgba(panelFill));
    QPen pen(QColor::fromRgba(dashColor), 1);
    pen.setDashPattern({3, 1});
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Inset by half a pixel so the 1-wide pen lies on pixel centres along the widget's edge,
    // instead of half outside it and clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

QWidget *descriptionBlocks(const QList<DescriptionNew> &blocks, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const DescriptionNew &block : blocks) {
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(0);
        auto *icon = new QLabel(column);
        icon->setFixedSize(16, 16);
        icon->setPixmap(AssetImage::load(QStringLiteral("assets/images/hlv_icon.png"), {16, 16}, column->devicePixelRatioF()));
        titleRow->addWidget(icon, 0, Qt::AlignVCenter);
        titleRow->addSpacing(8);
        titleRow->addWidget(new EKycMediumText(block.title, 14, 400, QFont::StyleNormal, Qt::AlignLeft, column), 1);
        layout->addLayout(titleRow);
        layout->addSpacing(8);
        // Each text line becomes a row: an indent of 16, a bold bullet, 16 more, then the text
        // taking the remaining width.
        for (const QString &line : block.content) {
            auto *row = new QHBoxLayout;
            row->setSpacing(0);
            row->addSpacing(16);
            row->addWidget(new EKycMediumText(QStringLiteral("•"), 14, 700, QFont::StyleNormal, Qt::AlignLeft, column), 0,
                           Qt::AlignVCenter);
            row->addSpacing(16);
            row->addWidget(new EKycMediumText(line, 14, 400, QFont::StyleNormal, Qt::AlignLeft, column), 1);
            layout->addLayout(row);
        }
        layout->addSpacing(16);
    }
    return column;
}

CardPicture::CardPicture(QWidget *parent)
    : QLabel(parent)
{
    setFixedWidth(pictureWidth);
    setAlignment(Qt::AlignCenter);
}

void CardPicture::load(const QString &url)
{
    // A repeated address keeps the current picture and starts no new download.
    if (url == url_)
        return;
    url_ = url;
    clear();
    // Height 0 collapses the label until a picture arrives; an empty address or a failed load
    // leaves it that way.
    setFixedHeight(0);
    if (url.isEmpty())
        return;
    // The card pictures are the bank's: they go through its client, which prints their exchanges.
    const auto fetch = [](QUrl address) -> QCoro::Task<QByteArray> {
        auto fetching = ApiHelper().getPicture(address.toString(QUrl::FullyEncoded));
        const HttpAnswer answer = co_await std::move(fetching);
        // Any status other than 200 yields an empty body rather than the error response's content.
        co_return answer.statusCode == 200 ? answer.body : QByteArray();
    };
    NetworkImage::load(QUrl(url), this, [this, url](const QImage &image) {
        // The url != url_ test drops a picture from an earlier load that a later call has
        // replaced.
        if (image.isNull() || url != url_)
            return;
        const qreal ratio = devicePixelRatioF();
        // Scaling is done in device pixels: at ratio 2 the image is 316 wide and the corner radius
        // is 20, and an image 200 tall gives a fixed height of 100.
        QImage scaled = image.scaledToWidth(qRound(pictureWidth * ratio), Qt::SmoothTransformation);
        QPixmap rounded(scaled.size());
        rounded.fill(Qt::transparent);
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rounded.rect()), 10 * ratio, 10 * ratio);
        painter.setClipPath(clip);
        painter.drawImage(0, 0, scaled);
        painter.end();
        rounded.setDevicePixelRatio(ratio);
        setFixedHeight(qRound(scaled.height() / ratio));
        setPixmap(rounded);
    }, fetch);
}

} // namespace ekyc::cards
