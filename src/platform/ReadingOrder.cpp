#include "platform/ReadingOrder.h"

#include "platform/AccessibleFactory.h"
#include "platform/AppShell.h"
#include "platform/Navigator.h"

#include <algorithm>
#include <vector>

namespace ekyc {

namespace {

bool inModule(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const Navigator *>(w) || qobject_cast<const AppShell *>(w))
            return true;
    }
    return false;
}

// Sorts siblings into lines, top first, and each line from the left. A hidden child, and one that
// spans another, stays in its slot: moving a background before or after what lies on it reads
// nothing differently.
QList<QAccessibleInterface *> inReadingOrder(const QList<QAccessibleInterface *> &nodes)
{
    const qsizetype count = nodes.size();
    QList<QRect> rects(count);
    for (qsizetype i = 0; i < count; ++i)
        rects[i] = nodes[i]->rect();
    QList<qsizetype> placed;
    std::vector<bool> keepsSlot(count);
    for (qsizetype i = 0; i < count; ++i) {
        keepsSlot[i] = rects[i].isEmpty();
        for (qsizetype j = 0; j < count && !keepsSlot[i]; ++j)
            keepsSlot[i] = j != i && !rects[j].isEmpty() && rects[i].contains(rects[j]);
        if (!keepsSlot[i])
            placed << i;
    }
    std::ranges::stable_sort(placed, {}, [&](qsizetype i) { return rects[i].top(); });
    // A line: the first of what is left and everything that starts before it ends.
    for (auto line = placed.begin(); line != placed.end();) {
        const int bottom = rects[*line].bottom();
        const auto end = std::find_if(line, placed.end(), [&](qsizetype i) { return rects[i].top() > bottom; });
        std::stable_sort(line, end, [&](qsizetype a, qsizetype b) { return rects[a].left() < rects[b].left(); });
        line = end;
    }
    QList<QAccessibleInterface *> ordered;
    ordered.reserve(count);
    auto next = placed.cbegin();
    for (qsizetype i = 0; i < count; ++i)
        ordered << nodes[keepsSlot[i] ? i : *next++];
    return ordered;
}

} // namespace

AccessibleInReadingOrder::AccessibleInReadingOrder(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QList<QAccessibleInterface *> AccessibleInReadingOrder::children() const
{
    QList<QAccessibleInterface *> nodes;
    const int count = QAccessibleWidget::childCount();
    for (int i = 0; i < count; ++i) {
        if (QAccessibleInterface *node = QAccessibleWidget::child(i))
            nodes << node;
    }
    return inModule(widget()) ? inReadingOrder(nodes) : nodes;
}

int AccessibleInReadingOrder::childCount() const
{
    return int(children().size());
}

QAccessibleInterface *AccessibleInReadingOrder::child(int index) const
{
    const QList<QAccessibleInterface *> nodes = children();
    return index >= 0 && index < nodes.size() ? nodes.at(index) : nullptr;
}

int AccessibleInReadingOrder::indexOfChild(const QAccessibleInterface *child) const
{
    return int(children().indexOf(child));
}

void readInVisualOrder()
{
    announceThrough<QWidget, AccessibleInReadingOrder>();
}

} // namespace ekyc
