#include "ScreenReader.h"

#include "UiActions.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QMetaEnum>
#include <QSet>
#include <QWidget>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

#include <functional>

namespace ekyc::test {

namespace {

QStringList heard;

void listen(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Alert)
        return;
    QAccessibleInterface *alert = event->accessibleInterface();
    heard << (alert ? alert->text(QAccessible::Name) : QString());
}

void setActive(bool active)
{
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(active);
}

bool isControl(QAccessibleInterface *node)
{
    static const QSet<QAccessible::Role> roles{
        QAccessible::Button,   QAccessible::RadioButton, QAccessible::CheckBox, QAccessible::EditableText,
        QAccessible::ComboBox, QAccessible::ListItem,    QAccessible::Link,     QAccessible::PageTab,
        QAccessible::SpinBox,  QAccessible::Slider,      QAccessible::ButtonMenu};
    if (roles.contains(node->role()))
        return true;
    QAccessibleActionInterface *actions = node->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction())
        || names.contains(QAccessibleActionInterface::toggleAction())
        || names.contains(QAccessibleActionInterface::showMenuAction());
}

QString line(QAccessibleInterface *node)
{
    QString said = QStringLiteral("%1 \"%2\"")
                       .arg(QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role())),
                            node->text(QAccessible::Name));
    if (node->state().checkable)
        said += node->state().checked ? QStringLiteral(" checked") : QStringLiteral(" unchecked");
    return said;
}

// Every shown node under `node` (only the controls unless `all`), in the tree's order.
void walk(QAccessibleInterface *node, const std::function<void(QAccessibleInterface *)> &visit, bool all = false)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        if (all || isControl(child))
            visit(child);
        walk(child, visit, all);
    }
}

} // namespace

ScreenReader::ScreenReader()
{
    heard.clear();
    QAccessible::installUpdateHandler(listen);
    setActive(true);
}

ScreenReader::~ScreenReader()
{
    setActive(false);
    QAccessible::installUpdateHandler(nullptr);
}

QStringList ScreenReader::controls(QWidget *root)
{
    QStringList said;
    walk(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface *node) { said << line(node); });
    return said;
}

QStringList ScreenReader::texts(QWidget *root)
{
    QStringList said;
    walk(
        QAccessible::queryAccessibleInterface(root),
        [&](QAccessibleInterface *node) {
            const QString name = node->text(QAccessible::Name);
            if (!name.isEmpty())
                said << name;
        },
        true);
    return said;
}

bool ScreenReader::tap(QWidget *root, const QString &start)
{
    QAccessibleInterface *found = nullptr;
    walk(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface *node) {
        if (!found && line(node).startsWith(start))
            found = node;
    });
    if (!found)
        return false;
    if (QAccessibleTableCellInterface *cell = found->tableCellInterface()) {
        auto *view = qobject_cast<QAbstractItemView *>(found->parent()->object());
        return view && tapRow(view, view->model()->index(cell->rowIndex(), cell->columnIndex()));
    }
    auto *widget = qobject_cast<QWidget *>(found->object());
    return widget && ekyc::tap(widget);
}

QStringList ScreenReader::alerts() const
{
    return heard;
}

} // namespace ekyc::test
