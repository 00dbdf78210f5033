#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace ekyc {

// A row of 5-wide dashes across the whole width, one per 10 pixels, spread evenly from edge to edge.
class EKycDashedSeperator : public QWidget
{
    Q_OBJECT
public:
    explicit EKycDashedSeperator(QWidget *parent = nullptr);
    EKycDashedSeperator(qreal height, const QColor &color, QWidget *parent = nullptr);

    void configure(qreal height, const QColor &color);

    // Left edge of each dash for a width.
    static QList<qreal> dashOffsets(qreal width);
    static constexpr qreal dashWidth = 5;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_height = 1;
    QColor m_color;
};

} // namespace ekyc
