/*
 * Raises Qt accessibility Alert events for screen readers, and changes a label's text or a
 * widget's description only when it differs, so rebuilds stay silent.
 */
#include "platform/Announce.h"

#include <QAccessible>
#include <QLabel>
#include <QWidget>

namespace ekyc {

void announce(QObject *node)
{
    QAccessibleEvent alert(node, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void showAnnounced(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    // Clearing a label changes it silently: there is nothing to read.
    if (!text.isEmpty())
        announce(label);
}

void describe(QWidget *node, const QString &text)
{
    if (node->accessibleDescription() != text)
        node->setAccessibleDescription(text);
}

} // namespace ekyc
