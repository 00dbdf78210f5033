#pragma once

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace ekyc {

// A part of a widget that a screen reader hears as a node of its own though it has no widget (a
// list's row, a paragraph's link): a leaf under its widget's node, whose press does what a tap on
// the part does. What it says is read from its widget each time.
class AccessiblePart : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    explicit AccessiblePart(QWidget *owner)
        : m_owner(owner)
    {
    }

    QWidget *owner() const { return m_owner; }

    bool isValid() const override { return m_owner; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *whole = parent();
        return whole ? whole->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_owner ? QAccessible::queryAccessibleInterface(m_owner) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid() && !state().disabled)
            press();
    }

protected:
    // What a tap on the part does. It may take the part away.
    virtual void press() = 0;

private:
    QPointer<QWidget> m_owner;
};

// The parts a widget's node has made, one per key, kept as long as that node.
class AccessibleParts
{
public:
    AccessibleParts() = default;
    AccessibleParts(const AccessibleParts &) = delete;
    AccessibleParts &operator=(const AccessibleParts &) = delete;
    ~AccessibleParts()
    {
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The part of `key`, made by `make` the first time.
    template<typename Make>
    QAccessibleInterface *part(int key, Make make)
    {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(m_ids.value(key)))
            return known;
        AccessiblePart *made = make();
        m_ids.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

private:
    QHash<int, QAccessible::Id> m_ids;
};

} // namespace ekyc
