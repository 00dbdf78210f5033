#pragma once

#include <QAbstractButton>

namespace ekyc {

// A tappable area that shows the touch ink while pressed. Its children draw over the ink and
// let touches through to it.
class InkWell : public QAbstractButton
{
    Q_OBJECT
public:
    explicit InkWell(QWidget *parent = nullptr);

    void setInkColor(const QColor &color);
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

    void paintInk(QPainter &painter, const QRectF &rect) const;

private:
    QColor m_inkColor;
    qreal m_cornerRadius = 0;
};

} // namespace ekyc
