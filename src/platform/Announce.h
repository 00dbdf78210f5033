#pragma once

class QLabel;
class QObject;
class QString;

namespace ekyc {

// Has a screen reader read `node`'s name out now, whatever has its focus: what a customer must hear
// as it appears (a toast, a dialog, a refusal, an instruction).
void announce(QObject *node);

// Shows `text` on `label`; a text that appears or changes is announced. Show the label first: a
// reader passes over what is hidden.
void showAnnounced(QLabel *label, const QString &text);

} // namespace ekyc
