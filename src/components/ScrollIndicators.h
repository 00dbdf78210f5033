#pragma once

class QAbstractScrollArea;

namespace ekyc {

// Gives a scroll view a phone's thin grey scroll indicators instead of desktop scroll bars with
// arrows. Only the view's own scroll bars are styled, nothing inside the view.
void useScrollIndicators(QAbstractScrollArea *area);

} // namespace ekyc
