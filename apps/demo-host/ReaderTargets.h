#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

namespace ekyc::demo {

// What a walk names, found as a screen reader finds it: through the accessibility tree under `root`
// only, in reading order, leaving out what is hidden. With `below`, the first match read after the
// node whose name shows that text. Null when there is none.

// What `tap` reaches: a control the reader calls `name` (by its name, a box's title or choice, or its
// hint), else a text of that name.
QAccessibleInterface *readerTapTarget(QWidget *root, const QString &name, const QString &below);
// A field the reader calls `name`.
QAccessibleInterface *readerField(QWidget *root, const QString &name, const QString &below);
// A list's row whose name is `name`.
QAccessibleInterface *readerRow(QWidget *root, const QString &name);
// A node whose name or description shows `text`.
QAccessibleInterface *readerText(QWidget *root, const QString &text);

// Notes the first touch, mouse press or wheel turn any window receives from the platform: a reader's
// walk gives none.
class TouchWatch : public QObject
{
public:
    TouchWatch();
    // "a touch on <window>", empty while none came.
    QString touched() const { return touched_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString touched_;
};

} // namespace ekyc::demo
