#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QAbstractItemView;
class QComboBox;
class QLabel;
class QModelIndex;
class QWidget;

namespace ekyc {

// Input as a phone gives it: touches and keys go to the window, through Qt's window system
// interface, and Qt hands them on as on a device (to the widget under the finger, an open popup, the
// focused widget; a touch no widget takes becomes mouse events and scroll gestures). Positions are in
// `root`'s coordinates; `root` must be shown.

// A finger put down at `pos` and lifted at once.
void tapAt(QWidget *root, QPoint pos);
// A finger drawn from `from` to `to`, held there until the content has stopped following, then
// lifted: what lies under it scrolls that far (less the distance a drag needs to start) and stops.
// `restFirstMs`: the finger first rests where it was put down at least that long before it moves.
// `movingMs`: its moves take at least that long, as a slow finger's; without it they come at once.
void dragAt(QWidget *root, QPoint from, QPoint to, int restFirstMs = 0, int movingMs = 0);
// A finger put down at `pos`, held still there at least `holdMs`, then lifted.
void longPressAt(QWidget *root, QPoint pos, int holdMs);
// A finger drawn fast from `from` to `to` and lifted while moving: a fling, which goes on by itself.
void flingAt(QWidget *root, QPoint from, QPoint to);

// A desktop mouse's wheel turned `notches` notches at `pos`, as its window gets it: positive notches
// turn it towards the user, which scrolls a page down.
void wheelAt(QWidget *root, QPoint pos, int notches);

// Brings `area` (in `widget`'s coordinates; its whole rect when empty) into view by drawing a finger
// across every scroll view around it, as a customer does; each drag waits for the content to stop.
// False when the views cannot be scrolled to show it, or when it lies outside the window or a widget
// around it that does not scroll.
bool scrollIntoView(QWidget *widget, QRect area = {});
// The same for an area that moves in `widget` as the views scroll (a list's row in its viewport).
bool scrollIntoView(QWidget *widget, const std::function<QRect()> &area);
bool scrollIntoView(QAbstractItemView *view, const QModelIndex &index);
// Whether `area` (in `widget`'s coordinates; its whole rect when empty) is on screen: inside `widget`
// and every widget around it, or, where it is longer than one of them, across all of it.
bool isOnScreen(const QWidget *widget, QRect area = {});
// Scrolls `widget` into view with a finger, then taps `at` (its centre when null) in it. False when
// it cannot be brought into view.
bool tap(QWidget *widget, QPoint at = {});
// The same for a list's row.
bool tapRow(QAbstractItemView *view, const QModelIndex &index);
// Opens `combo`'s list with a tap and taps its entry at `index`, then waits for the list to close.
// False when the list does not open or the entry cannot be reached.
bool tapEntry(QComboBox *combo, int index);
// Where a rich-text `label` draws the link showing `linkText` (in the label's coordinates), as a tap
// finds it; none when it shows no such link.
std::optional<QPoint> linkPosition(const QLabel *label, const QString &linkText);
// Taps the link showing `linkText` in a rich-text label, as `tap` does. False when the label shows no
// such link or it cannot be brought into view.
bool tapLink(QLabel *label, const QString &linkText);

// Text as a phone's keyboard gives it to the focused widget of the shown window holding `anyWidget`:
// a key through the window for each character a keyboard has a key for, the rest (Vietnamese letters)
// committed by the input method to the focused object. A field takes the focus from a tap.
void typeText(QWidget *anyWidget, const QString &text);
// A key (Backspace, End, Ctrl+V) pressed on the keyboard: to that window, which hands it on as a
// device does (to the open popup, the focused widget or the window itself).
void pressKey(QWidget *anyWidget, QKeyCombination key);
// The keyboard's keys for a standard action (Paste, SelectAll), as pressKey.
void pressKey(QWidget *anyWidget, QKeySequence::StandardKey key);

// The phone's back key as the platform delivers it: to the shown window holding `anyWidget`, where Qt
// hands it to the open popup, the focused widget or, with none, the window itself.
void pressBack(QWidget *anyWidget);

} // namespace ekyc
