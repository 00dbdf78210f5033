/*
 * Finds what a walk step names by having ScreenReader search the accessibility tree, comparing
 * names as a listener hears them: whitespace collapsed and a trailing "(*)" dropped. Tap targets
 * prefer an enabled control matched loosely and fall back to exact non-control text; fields and
 * rows narrow the search by role. TouchWatch installs itself as an application-wide event filter
 * when constructed and records the first spontaneous pointer event that reaches a window.
 */
#include "ReaderTargets.h"

#include "ScreenReader.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace ekyc::demo {

using test::ScreenReader;

namespace {

// A name without a required field's mark, which a walk may leave out.
QString unmarked(const QString &name)
{
    const QString simple = name.simplified();
    // Example: "Full name  (*)" collapses to "Full name (*)", loses the mark, and is trimmed to
    // "Full name".
    return simple.endsWith(QLatin1String("(*)")) ? simple.chopped(3).trimmed() : simple;
}

QString heardName(QAccessibleInterface *node)
{
    return unmarked(node->text(QAccessible::Name));
}

// A box is called by its title and its choice, a field also by its hint: a walk names either.
bool calledAs(QAccessibleInterface *node, const QString &name)
{
    const QString heard = heardName(node);
    // Example: a heard "Gender, Male" matches both "Gender" and "Male". The description must match
    // in full, after whitespace is collapsed.
    return heard == name || heard.startsWith(name + QStringLiteral(", ")) || heard.endsWith(QStringLiteral(", ") + name)
        || node->text(QAccessible::Description).simplified() == name;
}

// A control that does nothing is waited on, as a finger waits for a grey button.
bool usableControl(QAccessibleInterface *node)
{
    // Disabled controls are excluded, so the search finds nothing while a button is greyed out.
    return ScreenReader::isControl(node) && !node->state().disabled;
}

} // namespace

QAccessibleInterface *readerTapTarget(QWidget *root, const QString &name, const QString &below)
{
    const QString target = unmarked(name);
    // Both sides pass through unmarked, so a "(*)" on the walk's name or on the heard name is
    // ignored.
    if (QAccessibleInterface *control = ScreenReader::findRead(
            root, [&](QAccessibleInterface *node) { return usableControl(node) && calledAs(node, target); }, below))
        return control;
    // Plain text is tried only when no usable control matches, and it must match the heard name
    // exactly, not just a title or choice part.
    return ScreenReader::findRead(
        root, [&](QAccessibleInterface *node) { return !ScreenReader::isControl(node) && heardName(node) == target; }, below);
}

QAccessibleInterface *readerField(QWidget *root, const QString &name, const QString &below)
{
    const QString target = unmarked(name);
    return ScreenReader::findRead(
        root,
        [&](QAccessibleInterface *node) {
            // Only editable text nodes count, so a label with the same name is never chosen as a
            // field.
            return node->role() == QAccessible::EditableText && usableControl(node) && calledAs(node, target);
        },
        below);
}

QAccessibleInterface *readerRow(QWidget *root, const QString &name)
{
    const QString target = unmarked(name);
    return ScreenReader::findRead(root, [&](QAccessibleInterface *node) {
        // A row needs an exact heard name and takes no `below`: the first matching row in reading
        // order wins.
        return node->role() == QAccessible::ListItem && heardName(node) == target;
    });
}

QAccessibleInterface *readerText(QWidget *root, const QString &text)
{
    const QString target = text.simplified();
    return ScreenReader::findRead(root, [&](QAccessibleInterface *node) {
        // Matching here is by substring with whitespace collapsed but the mark kept, so "(*)"
        // counts in both name and description.
        return node->text(QAccessible::Name).simplified().contains(target)
            || node->text(QAccessible::Description).simplified().contains(target);
    });
}

TouchWatch::TouchWatch()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool TouchWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // What the platform delivers arrives at a window first.
        if (touched_.isEmpty() && event->spontaneous() && qobject_cast<QWindow *>(watched))
            touched_ = QStringLiteral("a %1 on the window").arg(event->type() == QEvent::TouchBegin ? "touch"
                                                                : event->type() == QEvent::Wheel  ? "wheel turn"
                                                                                                   : "mouse press");
        break;
    default:
        break;
    }
    // The event is always passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace ekyc::demo
