/*
 * Implements InkWell: a rounded translucent fill painted only while the button is down, children
 * made transparent to the mouse so presses land on the well, and an accessibility interface that
 * reports its role, checked and pressed state, availability and a name. Clicking never flips the
 * checked state, because nextCheckState does nothing, so the owner sets it. setAvailable only
 * raises a disabled-state change for assistive technology; the tap still goes through.
 */
#include "components/InkWell.h"

#include "platform/AccessibleFactory.h"

#include <QAccessibleWidget>
#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>

namespace ekyc {

namespace {

// What a screen reader reads of an InkWell: see the class comment.
class AccessibleInkWell : public QAccessibleWidget
{
public:
    explicit AccessibleInkWell(InkWell *well)
        : QAccessibleWidget(well)
    {
    }

    QAccessible::Role role() const override { return well()->accessibleRole(); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Checkable follows the role given to setAccessibleRole.
        state.checkable = well()->isCheckable();
        state.checked = well()->isChecked();
        state.pressed = well()->isDown();
        // Reported disabled when the widget is disabled or when its tap does nothing now.
        state.disabled = state.disabled || !well()->isAvailable();
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // The name falls back in order: accessible name, caption, then the visible labels.
        if (!well()->accessibleName().isEmpty())
            return well()->accessibleName();
        if (!well()->text().isEmpty())
            return well()->text().simplified();
        // A row: the texts of its own labels, not of the panels it holds.
        QStringList shown;
        // Only direct children with the StaticText role that are not hidden count, so labels
        // "Name" and "ID" read as "Name ID" and nested panels are skipped.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *part = child(i);
            if (part && part->role() == QAccessible::StaticText && !static_cast<QWidget *>(part->object())->isHidden())
                shown << part->text(QAccessible::Name);
        }
        return shown.join(u' ').simplified();
    }

    QStringList actionNames() const override
    {
        // A checkable well offers toggle, any other press; a ComboBox role puts show-menu first.
        QStringList names{well()->isCheckable() ? toggleAction() : pressAction()};
        if (role() == QAccessible::ComboBox)
            names.prepend(showMenuAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction() || name == toggleAction() || name == showMenuAction()) {
            // A disabled widget ignores the action, but an unavailable one is still clicked.
            if (well()->isEnabled())
                well()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    InkWell *well() const { return static_cast<InkWell *>(widget()); }
};

} // namespace

InkWell::InkWell(QWidget *parent)
    : QAbstractButton(parent)
    , m_inkColor(0, 0, 0, 0x1F)
{
    announceThrough<InkWell, AccessibleInkWell>();
    // Taps never move the keyboard focus onto the well.
    setFocusPolicy(Qt::NoFocus);
    // paintInk depends on isDown, so each press and release must repaint to show or clear the ink.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void InkWell::setInkColor(const QColor &color)
{
    m_inkColor = color;
    update();
}

void InkWell::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void InkWell::setAccessibleRole(QAccessible::Role role)
{
    m_role = role;
    // Only RadioButton and CheckBox become checkable; any other role clears checkability.
    setCheckable(role == QAccessible::RadioButton || role == QAccessible::CheckBox);
}

void InkWell::setAvailable(bool available)
{
    // No accessibility event is raised when the value is unchanged.
    if (available == m_available)
        return;
    m_available = available;
    QAccessible::State changed;
    // Only the disabled bit is marked as changed; readers fetch its new value through state().
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

// QAbstractButton would flip the checked state on each click; this empty override keeps whatever
// the owner last set.
void InkWell::nextCheckState()
{
    // What is chosen is the owner's to say, after the tap's handler.
}

void InkWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintInk(painter, rect());
}

void InkWell::childEvent(QChildEvent *event)
{
    // Each widget child added becomes transparent to the mouse, so a press anywhere over it
    // reaches the button.
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget *>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}

void InkWell::paintInk(QPainter &painter, const QRectF &rect) const
{
    if (!isDown())
        return;
    // Saving and restoring keeps antialiasing from carrying over into a caller's own painting
    // after paintInk.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, m_inkColor);
    painter.restore();
}

} // namespace ekyc
