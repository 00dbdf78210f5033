/*
 * Shows the host's logo across the top of a screen, centred in a box whose height comes from the
 * screen width and the configured logo ratio. The height is worked out only once the window is
 * visible, then kept until configure() resets it. The logo is fetched by URL only when the
 * configured address changes. A late result for an older address is dropped.
 */
#include "components/EKycBanner.h"

#include "components/NetworkImage.h"
#include "components/ScreenMetrics.h"
#include "core/AppConfig.h"

#include <QPainter>
#include <QPointer>
#include <QtMath>

namespace ekyc {

namespace {
constexpr int bottomPadding = 8;
// Width-to-height ratio used when no positive logo ratio is configured.
constexpr double defaultRatio = 3.0;
} // namespace

EKycBanner::EKycBanner(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
    configure();
}

double EKycBanner::heightFor(double screenWidth, std::optional<double> logoRatio)
{
    // A 390 px screen with no ratio gives 390 / 3 + 8 = 138.
    const double ratio = logoRatio && *logoRatio > 0 ? *logoRatio : defaultRatio;
    return screenWidth / ratio + bottomPadding;
}

void EKycBanner::configure()
{
    m_height = 0;
    build();
}

void EKycBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    build();
}

void EKycBanner::build()
{
    const AppConfig &config = AppConfig::instance();
    const QString logo = config.logo().value_or(QString());
    // The screen width is known once the banner's window is up.
    if (m_height == 0 && !logo.isEmpty() && window()->isVisible())
        m_height = heightFor(screenWidth(this), config.logoRatio());
    // Stays 0 high until a height is worked out, so a banner without a logo takes no room.
    setFixedHeight(qCeil(m_height));

    const QUrl url = logo.isEmpty() ? QUrl() : QUrl(logo);
    // An unchanged address fetches nothing again, so repeated shows only retry the height.
    if (url == m_logoUrl)
        return;
    m_logoUrl = url;
    m_logo = QImage();
    update();
    if (url.isEmpty())
        return;
    NetworkImage::load(url, this, [this, url](const QImage &image) {
        // Drops a result that arrives after the address has changed.
        if (url != m_logoUrl)
            return;
        m_logo = image;
        update();
    });
}

void EKycBanner::paintEvent(QPaintEvent *)
{
    if (m_logo.isNull())
        return;
    const QRect area = rect().adjusted(0, 0, 0, -bottomPadding);
    QSizeF size = m_logo.size();
    // The logo is only scaled down to fit, never enlarged.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(area).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_logo);
}

} // namespace ekyc
