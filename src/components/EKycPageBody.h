#pragma once

#include <QWidget>

class QHBoxLayout;
class QLayout;
class QScrollArea;
class QVBoxLayout;

namespace ekyc {

// The white body of a flow page: an optional vertical scroll view around one column whose children
// are centred across, and optional rows fixed above it. A tap that no control takes removes the
// keyboard focus from any field.
class EKycPageBody : public QWidget
{
    Q_OBJECT
public:
    enum Scrolling { Scrolls, Fixed };

    // Lays itself out over the whole of `page`.
    EKycPageBody(QWidget *page, Scrolling scrolling);

    QVBoxLayout *column() const { return m_column; }
    // Null when the body does not scroll.
    QScrollArea *scrollArea() const { return m_scroll; }
    // Adds `child` with `margin` pixels left and right, filling the row between.
    void addWithMargins(QWidget *child, int margin = 16);
    void addGap(int pixels);
    // Puts `row` above the column, where it stays while the column scrolls.
    void addHeader(QLayout *row);

    // The row addWithMargins adds, for columns nested inside this one.
    static QHBoxLayout *withMargins(QWidget *child, int margin = 16);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace ekyc
