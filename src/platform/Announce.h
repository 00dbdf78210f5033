#pragma once

class QLabel;
class QObject;
class QString;
class QWidget;

namespace ekyc {

// Has a screen reader read `node`'s name out now, whatever has its focus: what a customer must hear
// as it appears (a toast, a dialog, a refusal, an instruction).
void announce(QObject *node);

// Shows `text` on `label`; a text that appears or changes is announced. Show the label first: a
// reader passes over what is hidden.
void showAnnounced(QLabel *label, const QString &text);

// Makes `text` what a screen reader reads with `node` (a field's error). Qt tells a reader of every
// setting, even to the same text, so an unchanged one is left alone: a rebuild says nothing.
void describe(QWidget *node, const QString &text);

} // namespace ekyc
