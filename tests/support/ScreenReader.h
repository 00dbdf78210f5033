#pragma once

#include <QStringList>

class QWidget;

namespace ekyc::test {

// Reads the module as a screen reader does, through Qt's accessibility alone: the tree of
// interfaces from a widget down, each with its role, name and state. While one exists the
// platform's accessibility is on, as when a screen reader runs, and what announces itself is heard.
// One at a time.
class ScreenReader
{
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    // What the reader says of each control under `root` a customer acts on (a role a control has, or
    // an action to press, toggle or open), in the tree's order, leaving out what is hidden:
    // `<Role> "<name>"`, then ` checked` or ` unchecked` for one that can be chosen.
    static QStringList controls(QWidget *root);
    // The name of every shown node under `root`, controls or not, that has one, in the tree's order:
    // what a reader going through it line by line says.
    static QStringList texts(QWidget *root);
    // Taps, with a finger through the window, the control under `root` whose line in controls()
    // starts with `line`, as a customer does who heard it. False when there is none or it cannot be
    // brought into view.
    static bool tap(QWidget *root, const QString &line);

    // The names of what announced itself (an Alert) since the reader started, oldest first.
    QStringList alerts() const;
};

} // namespace ekyc::test
