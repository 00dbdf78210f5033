#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace ekyc {

// The white body of a flow page: an optional vertical scroll view around one column whose children
// are centred across. A tap that no control takes removes the keyboard focus from any field.
class EKycPageBody : public QWidget
{
    Q_OBJECT
public:
    enum Scrolling { Scrolls, Fixed };

    // Lays itself out over the whole of `page`.
    EKycPageBody(QWidget *page, Scrolling scrolling);

    QVBoxLayout *column() const { return m_column; }
    // Adds `child` with `margin` pixels left and right, filling the row between.
    void addWithMargins(QWidget *child, int margin = 16);
    void addGap(int pixels);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace ekyc
