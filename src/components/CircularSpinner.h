#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace ekyc {

// Indeterminate circular progress: an arc turning over a full-circle track.
class CircularSpinner : public QWidget
{
    Q_OBJECT
public:
    CircularSpinner(QColor arc, QColor track, qreal strokeWidth, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_arc;
    QColor m_track;
    qreal m_strokeWidth;
    int m_angle = 0;
    QTimer m_timer;
};

} // namespace ekyc
