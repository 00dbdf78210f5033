#pragma once

class QAbstractScrollArea;
class QWidget;

namespace ekyc {

// Makes a scroll view scroll as a phone's does: a finger drawn across it moves the content and a
// fling goes on and slows down to a stop, never past the ends. A tap on a control inside still acts
// once; a drag that starts on a control scrolls without acting it, also one along a way the content
// cannot move, however long the finger rested before it moved; a tap on moving content stops it and
// acts on nothing. A field takes the focus from a tap alone. The view shows a phone's thin grey
// indicators over the content's edge instead of scroll bars beside it; they take no touch.
//
// Touches reach it as the mouse events Qt makes of touches no widget takes, so a host leaves that
// synthesis on (Qt's default).
void useTouchScrolling(QAbstractScrollArea *area);

// The same taps and drags for the controls in `area`, which does not scroll and lies in no scroll
// view (a field above a list): a drag that starts on one acts on nothing, and a field takes the
// focus from a tap alone, as the finger lifts.
void useTouchTaps(QWidget *area);

} // namespace ekyc
