#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace ekyc {

// What a screen reader hears of a widget of the module: its children in the order a seeing customer
// reads them, top to bottom and, along a line, left to right, whatever order they were made or
// stacked in. A child that spans another (a background, a camera preview) keeps its place. Widgets
// outside the module (the host's) keep Qt's order.
class AccessibleInReadingOrder : public QAccessibleWidget
{
public:
    explicit AccessibleInReadingOrder(QWidget *widget, QAccessible::Role role = QAccessible::Client);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

protected:
    QList<QAccessibleInterface *> children() const;
};

// Every plain widget of the module is read through AccessibleInReadingOrder from now on.
void readInVisualOrder();

} // namespace ekyc
