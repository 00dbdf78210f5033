#include "UiActions.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace ekyc {

namespace {
QWidget *widgetAt(QWidget *root, QPoint pos)
{
    QWidget *child = root->childAt(pos);
    return child ? child : root;
}
} // namespace

void tapAt(QWidget *root, QPoint pos)
{
    QWidget *target = widgetAt(root, pos);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(root, pos));
}

void dragAt(QWidget *root, QPoint from, QPoint to)
{
    QWidget *target = widgetAt(root, from);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(root, from));
    QTest::mouseMove(target, target->mapFrom(root, to));
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(root, to));
}

void pressBack(QWidget *anyWidget)
{
    QTest::keyClick(anyWidget->window()->windowHandle(), Qt::Key_Back);
}

} // namespace ekyc
