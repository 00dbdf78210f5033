#include "components/AccessibleRows.h"

#include "components/AccessiblePart.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QListView>

namespace ekyc {

namespace {

// What the reader's press on a row of its view does. Being the view's child, it also marks the view
// as one of the module's, whose rows pick.
class RowPicker : public QObject
{
    Q_OBJECT
public:
    RowPicker(QListView *view, std::function<void(int)> pick)
        : QObject(view)
        , pick(std::move(pick))
    {
    }

    const std::function<void(int)> pick;
};

const RowPicker *pickerOf(const QObject *view)
{
    return view->findChild<RowPicker *>(QString(), Qt::FindDirectChildrenOnly);
}

// One row of the list.
class AccessibleRow : public AccessiblePart
{
public:
    AccessibleRow(QListView *view, int row)
        : AccessiblePart(view)
        , m_row(row)
    {
    }

    int row() const { return m_row; }

    bool isValid() const override
    {
        return AccessiblePart::isValid() && view()->model() && m_row < view()->model()->rowCount(view()->rootIndex());
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? index().data(Qt::DisplayRole).toString() : QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = view()->visualRect(index());
        return {view()->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QModelIndex shown = index();
        // A row scrolled out of the list is not shown, as Qt's own rows say.
        state.invisible = !view()->isVisible() || !view()->viewport()->rect().intersects(view()->visualRect(shown));
        state.disabled = !(shown.flags() & Qt::ItemIsEnabled);
        state.focusable = true;
        state.selectable = true;
        state.selected = view()->selectionModel() && view()->selectionModel()->isSelected(shown);
        return state;
    }

protected:
    void press() override
    {
        if (const RowPicker *picker = pickerOf(view())) {
            // The pick may close the list, and this row with it.
            const auto pick = picker->pick;
            pick(m_row);
        }
    }

private:
    QListView *view() const { return static_cast<QListView *>(owner()); }
    QModelIndex index() const { return view()->model()->index(m_row, view()->modelColumn(), view()->rootIndex()); }

    const int m_row;
};

// The list: its children are its rows, whether shown or scrolled away.
class AccessibleRowList : public QAccessibleWidget
{
public:
    explicit AccessibleRowList(QListView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    QAccessibleInterface *parent() const override
    {
        // A drop-down's list is in the menu it opens; to a reader it is the drop-down's, as Qt's is.
        const QWidget *menu = view()->parentWidget();
        auto *box = qobject_cast<QComboBox *>(menu ? menu->parentWidget() : nullptr);
        if (box && box->view() == view())
            return QAccessible::queryAccessibleInterface(box);
        return QAccessibleWidget::parent();
    }

    int childCount() const override
    {
        return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
    }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return m_rows.part(index, [&] { return new AccessibleRow(view(), index); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *row = dynamic_cast<const AccessibleRow *>(child);
        return row && row->owner() == view() && row->isValid() ? row->row() : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }

private:
    QListView *view() const { return static_cast<QListView *>(widget()); }

    mutable AccessibleParts m_rows;
};

} // namespace

void pickRowsOnReaderPress(QListView *view, std::function<void(int row)> pick)
{
    static const bool installed = [] {
        // Qt asks about a list view's own class before its base's: a factory for "QListView" also
        // hears about a drop-down's list. It answers only for the lists marked here, never a host's.
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            if (className != QLatin1String("QListView") || !pickerOf(object))
                return nullptr;
            return new AccessibleRowList(static_cast<QListView *>(object));
        });
        return true;
    }();
    Q_UNUSED(installed);

    new RowPicker(view, std::move(pick));
    // Qt makes its own list for a view as soon as a reader hears of its model (a drop-down's list
    // has one from its start); forgotten, the reader's next question gets this one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
    if (made && !dynamic_cast<AccessibleRowList *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace ekyc

#include "AccessibleRows.moc"
