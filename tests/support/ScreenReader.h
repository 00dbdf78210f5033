#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAccessibleInterface;
class QWidget;

namespace ekyc::test {

// Reads the module as a screen reader does, through Qt's accessibility alone: the tree of
// interfaces from a widget down, each with its role, name and state. While one exists the
// platform's accessibility is on, as when a screen reader runs, and what announces itself is heard.
// One at a time.
//
// It also acts as a reader does, never by touch: a double tap anywhere does the focused node's
// press (else toggle, else its menu), a field is focused through its action and typed into by the
// on-screen keyboard's input method.
class ScreenReader
{
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    // What the reader says of each control under `root` a customer acts on (a role a control has, or
    // an action to press, toggle or open), in the tree's order, leaving out what is hidden:
    // `<Role> "<name>"`, then ` checked` or ` unchecked` for one that can be chosen, then
    // ` unavailable` for one that does nothing.
    static QStringList controls(QWidget *root);
    // The name of every shown node under `root`, controls or not, that has one, in the tree's order:
    // what a reader going through it line by line says.
    static QStringList texts(QWidget *root);
    // Taps, with a finger through the window, the control under `root` whose line in controls()
    // starts with `line`, as a customer does who heard it. False when there is none or it cannot be
    // brought into view.
    static bool tap(QWidget *root, const QString &line);

    // The first shown control under `root` whose line in controls() starts with `line`; null when none.
    static QAccessibleInterface *find(QWidget *root, const QString &line);
    // The first shown node under `root` that the reader reads out (a control, or a text with a name),
    // in reading order, for which `matches` holds; with `after`, the first such node read after the
    // first one whose name shows `after`. Null when none.
    static QAccessibleInterface *findRead(QWidget *root, const std::function<bool(QAccessibleInterface *)> &matches,
                                          const QString &after = {});
    // Whether the reader counts `node` as a control a customer acts on, as controls() does.
    static bool isControl(QAccessibleInterface *node);
    // The reader's action on `node`: press, else toggle, else show its menu. False when it has none.
    static bool act(QAccessibleInterface *node);
    // act() on find(root, line).
    static bool act(QWidget *root, const QString &line);
    // Focuses `field` through its action and commits `text` as the on-screen keyboard's input method
    // does, replacing what the field held. False when it cannot take the focus.
    static bool type(QAccessibleInterface *field, const QString &text);
    // Commits `text` into whatever has the focus, as an input method does; false when nothing has.
    static bool typeIntoFocused(const QString &text);

    // Where the tree under `root` is not read in its visual order (top to bottom, left to right): for
    // each shown text or control read right after one that lies below it, or on the same line to its
    // right, `"<earlier>" before "<later>"`. Empty when the order is the visual one.
    static QStringList outOfOrder(QWidget *root);

    // The names of what announced itself (an Alert) since the reader started, oldest first.
    QStringList alerts() const;
    // Everything the reader was told since it started or was last cleared, oldest first:
    // "focus: <name>" when the focus moved to a named node, "alert: <name>" and
    // "description: <text>" when a node's description changed to a text.
    QStringList told() const;
    void clearTold();

    // One event Qt's accessibility sent a reader: the object it is about (null once deleted), its
    // kind and, for a state change, which states changed.
    struct Sent
    {
        QPointer<QObject> object;
        QAccessible::Event type;
        QAccessible::State changed;
    };
    // Every event sent since the reader started or told() was last cleared, oldest first.
    QList<Sent> sent() const;
};

} // namespace ekyc::test
