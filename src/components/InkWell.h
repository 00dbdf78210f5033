#pragma once

#include <QAbstractButton>
#include <QAccessible>

namespace ekyc {

// A tappable area that shows the touch ink while pressed. Its children draw over the ink and
// let touches through to it.
//
// A screen reader hears it as the role it declares (a button unless set) with a name: its
// accessible name, else its caption, else what its own labels show (a row's text). A radio button or
// a check box is a choice and also says whether it is chosen, which its owner sets with setChecked;
// a tap leaves that to the owner. One whose tap does nothing now says it is unavailable.
class InkWell : public QAbstractButton
{
    Q_OBJECT
public:
    explicit InkWell(QWidget *parent = nullptr);

    void setInkColor(const QColor &color);
    void setCornerRadius(qreal radius);

    void setAccessibleRole(QAccessible::Role role);
    QAccessible::Role accessibleRole() const { return m_role; }

    // Whether a tap does anything now.
    bool isAvailable() const { return m_available; }

protected:
    // One whose tap does nothing still shows the ink and takes the tap, and tells a screen reader it
    // is unavailable.
    void setAvailable(bool available);

    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void nextCheckState() override;

    void paintInk(QPainter &painter, const QRectF &rect) const;

private:
    QColor m_inkColor;
    qreal m_cornerRadius = 0;
    QAccessible::Role m_role = QAccessible::Button;
    bool m_available = true;
};

} // namespace ekyc
