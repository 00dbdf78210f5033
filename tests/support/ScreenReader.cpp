/*
 * Drives Qt's accessibility as a screen reader would. One update handler, `listen`, records every
 * accessibility event into lists shared at file level, which is why only one ScreenReader can be
 * useful at a time: its constructor clears them, installs the handler and switches the platform's
 * accessibility on, and its destructor reverses both. The static queries start from a widget's
 * interface. walk visits shown nodes in tree order for controls(), texts() and find(); walkRead
 * visits what is read out, for findRead() and outOfOrder(). outOfOrder() checks each pair of
 * neighbours with commonAncestor, seenAt and readTooLate.
 */
#include "ScreenReader.h"

#include "UiActions.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMetaEnum>
#include <QSet>
#include <QWidget>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

#include <functional>

namespace ekyc::test {

namespace {

// Plain globals because the installed handler is a plain function. clearTold() empties the last
// two but keeps heard.
QStringList heard;
QStringList toldSince;
QList<ScreenReader::Sent> sentSince;

QString nameOf(QAccessibleInterface *node)
{
    return node ? node->text(QAccessible::Name) : QString();
}

void listen(QAccessibleEvent *event)
{
    // Only a state-change event carries the changed states; any other event records an empty set.
    const QAccessible::State changed = event->type() == QAccessible::StateChanged
        ? static_cast<QAccessibleStateChangeEvent *>(event)->changedStates()
        : QAccessible::State();
    sentSince << ScreenReader::Sent{event->object(), event->type(), changed};
    switch (event->type()) {
    case QAccessible::Alert:
        heard << nameOf(event->accessibleInterface());
        // heard.last() is the name just appended, so an alert without a name is told as "alert: ".
        toldSince << QStringLiteral("alert: ") + heard.last();
        break;
    case QAccessible::Focus:
        toldSince << QStringLiteral("focus: ") + nameOf(event->accessibleInterface());
        break;
    case QAccessible::DescriptionChanged:
        // Counts only when the node can still be queried and its new description is not empty.
        if (QAccessibleInterface *node = event->accessibleInterface(); node && !node->text(QAccessible::Description).isEmpty())
            toldSince << QStringLiteral("description: ") + node->text(QAccessible::Description);
        break;
    default:
        break;
    }
}

void setActive(bool active)
{
    // Without an accessibility backend in the platform integration nothing is switched.
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(active);
}

bool isControl(QAccessibleInterface *node)
{
    static const QSet<QAccessible::Role> roles{
        QAccessible::Button,   QAccessible::RadioButton, QAccessible::CheckBox, QAccessible::EditableText,
        QAccessible::ComboBox, QAccessible::ListItem,    QAccessible::Link,     QAccessible::PageTab,
        QAccessible::SpinBox,  QAccessible::Slider,      QAccessible::ButtonMenu};
    // The role decides first; a node of another role still counts when it offers a press, toggle
    // or menu action.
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
    // The role is written as its enum key: a disabled checkable Button named "Next" reads `Button
    // "Next" unchecked unavailable`.
    QString said = QStringLiteral("%1 \"%2\"")
                       .arg(QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role())),
                            node->text(QAccessible::Name));
    if (node->state().checkable)
        said += node->state().checked ? QStringLiteral(" checked") : QStringLiteral(" unchecked");
    if (node->state().disabled)
        said += QStringLiteral(" unavailable");
    return said;
}

// Every shown node under `node` (only the controls unless `all`), in the tree's order.
void walk(QAccessibleInterface *node, const std::function<void(QAccessibleInterface *)> &visit, bool all = false)
{
    // Pre-order: a node is visited before its children. An invisible child is skipped with its
    // whole subtree, since the recursion comes after the check.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        if (all || isControl(child))
            visit(child);
        walk(child, visit, all);
    }
}

// Every shown node under `node` that the reader reads out: a control, or a text with a name.
void walkRead(QAccessibleInterface *node, const std::function<void(QAccessibleInterface *)> &visit)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        // A name of only spaces does not count as text. A node with an empty area is not read, but
        // its children still are.
        const bool text = child->role() == QAccessible::StaticText && !child->text(QAccessible::Name).trimmed().isEmpty();
        if ((text || isControl(child)) && !child->rect().isEmpty())
            visit(child);
        walkRead(child, visit);
    }
}

// Whether `later`, read after `earlier`, is seen before it: wholly above it, or beside it on its line
// and wholly to its left. A node inside the other is read in its place.
bool readTooLate(const QRect &earlier, const QRect &later)
{
    // Containment is checked first, so a node inside the other is never flagged.
    if (earlier.contains(later) || later.contains(earlier))
        return false;
    if (later.bottom() < earlier.top())
        return true;
    // The two areas overlap vertically. For example, earlier spans x 100–200 and y 50–70, and
    // later spans x 10–80 and y 45–65: on one line, wholly left and starting no lower, so it is
    // flagged.
    const bool sameLine = later.top() <= earlier.bottom() && earlier.top() <= later.bottom();
    return sameLine && later.right() < earlier.left() && later.top() <= earlier.top();
}

// Where a seeing customer finds `node`, beside another node under `common`: its area as its
// ancestors below `common` clip it. What a scroll view holds out of its view is found at the view's
// edge it lies beyond, so that it comes before what follows the view.
QRect seenAt(QAccessibleInterface *node, QAccessibleInterface *common)
{
    QRect at = node->rect();
    // Climbs up to but not including `common`; an ancestor with an empty area clips nothing.
    for (QAccessibleInterface *around = node->parent(); around && around != common; around = around->parent()) {
        const QRect view = around->rect();
        if (view.isEmpty())
            continue;
        // A node beside a view but not above or below it keeps its own area. For example, a view
        // whose bottom is 299 and a node whose top is 500 give a one-pixel strip at y 299 across
        // the view.
        if (view.intersects(at))
            at &= view;
        else if (at.top() > view.bottom())
            at = QRect(view.left(), view.bottom(), view.width(), 1);
        else if (at.bottom() < view.top())
            at = QRect(view.left(), view.top(), view.width(), 1);
    }
    return at;
}

// The nearest node that holds both.
QAccessibleInterface *commonAncestor(QAccessibleInterface *a, QAccessibleInterface *b)
{
    // Only strict ancestors are candidates, so when one node holds the other the result lies above
    // both. It is null when they share none, and seenAt then climbs to the root.
    QSet<QAccessibleInterface *> aboveA;
    for (QAccessibleInterface *up = a->parent(); up; up = up->parent())
        aboveA.insert(up);
    for (QAccessibleInterface *up = b->parent(); up; up = up->parent()) {
        if (aboveA.contains(up))
            return up;
    }
    return nullptr;
}

} // namespace

// Clears what an earlier reader left in the shared lists.
ScreenReader::ScreenReader()
{
    heard.clear();
    toldSince.clear();
    sentSince.clear();
    QAccessible::installUpdateHandler(listen);
    setActive(true);
}

ScreenReader::~ScreenReader()
{
    // Switched off before the handler goes, the reverse of the constructor.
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
    // `all` is true, so every shown node counts, not only controls; unnamed ones are left out.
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
    QAccessibleInterface *found = find(root, start);
    if (!found)
        return false;
    // A list's row has no widget of its own: the finger aims at it in its list.
    QAccessibleInterface *list = found->parent();
    // A table cell gives its own row and column; any other row is its index among the list's
    // children, in column 0.
    if (auto *view = list ? qobject_cast<QAbstractItemView *>(list->object()) : nullptr) {
        const QAccessibleTableCellInterface *cell = found->tableCellInterface();
        return tapRow(view, cell ? view->model()->index(cell->rowIndex(), cell->columnIndex())
                                 : view->model()->index(list->indexOfChild(found), 0));
    }
    // False when the node stands for no widget.
    auto *widget = qobject_cast<QWidget *>(found->object());
    return widget && ekyc::tap(widget);
}

QAccessibleInterface *ScreenReader::find(QWidget *root, const QString &start)
{
    QAccessibleInterface *found = nullptr;
    walk(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface *node) {
        // The first match in tree order wins; the walk still runs to its end.
        if (!found && line(node).startsWith(start))
            found = node;
    });
    return found;
}

QAccessibleInterface *ScreenReader::findRead(QWidget *root, const std::function<bool(QAccessibleInterface *)> &matches,
                                             const QString &after)
{
    QAccessibleInterface *found = nullptr;
    // The anchor node itself is never matched: matching starts with the node read after it. Both
    // sides are simplified, so line breaks and runs of spaces compare as one space.
    bool anchored = after.isEmpty();
    const QString anchor = after.simplified();
    walkRead(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface *node) {
        if (found)
            return;
        if (!anchored) {
            anchored = node->text(QAccessible::Name).simplified().contains(anchor);
            return;
        }
        if (matches(node))
            found = node;
    });
    return found;
}

bool ScreenReader::isControl(QAccessibleInterface *node)
{
    return ekyc::test::isControl(node);
}

bool ScreenReader::act(QAccessibleInterface *node)
{
    // A null node or one without actions gives false.
    QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    // Only the first offered action of press, toggle and show-menu is done.
    for (const QString &action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                                  QAccessibleActionInterface::showMenuAction()}) {
        if (names.contains(action)) {
            actions->doAction(action);
            return true;
        }
    }
    return false;
}

bool ScreenReader::act(QWidget *root, const QString &line)
{
    return act(find(root, line));
}

bool ScreenReader::type(QAccessibleInterface *field, const QString &text)
{
    QAccessibleActionInterface *actions = field ? field->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    // The field may refuse the focus even after the action; then nothing is typed.
    if (!field->state().focused)
        return false;
    return typeIntoFocused(text);
}

bool ScreenReader::typeIntoFocused(const QString &text)
{
    QObject *focused = QGuiApplication::focusObject();
    if (!focused)
        return false;
    // The keyboard replaces what the field holds: from its start, as long as its text.
    QInputMethodQueryEvent query(Qt::ImSurroundingText | Qt::ImCursorPosition);
    QCoreApplication::sendEvent(focused, &query);
    // The replacement starts `cursor` characters back from the cursor, at the text's start, and
    // spans the whole text. For example, "abc" with the cursor at 3 replaces from -3 for 3
    // characters.
    const int cursor = query.value(Qt::ImCursorPosition).toInt();
    const int length = int(query.value(Qt::ImSurroundingText).toString().size());
    QInputMethodEvent commit;
    commit.setCommitString(text, -cursor, length);
    QCoreApplication::sendEvent(focused, &commit);
    return true;
}

QStringList ScreenReader::outOfOrder(QWidget *root)
{
    QStringList faults;
    // Only neighbours in reading order are compared, so each fault names one adjacent pair.
    QAccessibleInterface *earlier = nullptr;
    walkRead(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface *node) {
        if (earlier) {
            QAccessibleInterface *common = commonAncestor(earlier, node);
            if (readTooLate(seenAt(earlier, common), seenAt(node, common)))
                faults << QStringLiteral("\"%1\" before \"%2\"")
                              .arg(earlier->text(QAccessible::Name).simplified(), node->text(QAccessible::Name).simplified());
        }
        earlier = node;
    });
    return faults;
}

QStringList ScreenReader::alerts() const
{
    return heard;
}

QStringList ScreenReader::told() const
{
    return toldSince;
}

void ScreenReader::clearTold()
{
    // The alerts in heard are kept.
    toldSince.clear();
    sentSince.clear();
}

QList<ScreenReader::Sent> ScreenReader::sent() const
{
    return sentSince;
}

} // namespace ekyc::test
