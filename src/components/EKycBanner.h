#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace ekyc {

// The partner's logo across the top of a flow screen, loaded from the logo address the host
// configured. Without a logo the banner takes no room; a logo that fails to load leaves its box
// empty.
class EKycBanner : public QWidget
{
    Q_OBJECT
public:
    explicit EKycBanner(QWidget *parent = nullptr);

    // A screen's build: starts over like a new banner, so the height is computed again from the
    // screen width and the logo settings.
    void configure();

    // 0 until worked out on a build with a logo.
    double bannerHeight() const { return m_height; }
    const QImage &logo() const { return m_logo; }

    // Screen width over the logo ratio (3 when absent or not above 0), plus the 8 below the logo.
    static double heightFor(double screenWidth, std::optional<double> logoRatio);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();

    double m_height = 0;
    QUrl m_logoUrl;
    QImage m_logo;
};

} // namespace ekyc
