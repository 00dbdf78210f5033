#include "components/AccessibleRows.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QListView>
#include <QPointer>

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

// One row, which has no widget of its own: what it says is read from the view each time.
class AccessibleRow : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleRow(QListView *view, int row)
        : m_view(view)
        , m_row(row)
    {
    }

    const QListView *view() const { return m_view; }
    int row() const { return m_row; }

    bool isValid() const override
    {
        return m_view && m_view->model() && m_row < m_view->model()->rowCount(m_view->rootIndex());
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *list = parent();
        return list ? list->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? index().data(Qt::DisplayRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = m_view->visualRect(index());
        return {m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QModelIndex shown = index();
        // A row scrolled out of the list is not shown, as Qt's own rows say.
        state.invisible = !m_view->isVisible() || !m_view->viewport()->rect().intersects(m_view->visualRect(shown));
        state.disabled = !(shown.flags() & Qt::ItemIsEnabled);
        state.focusable = true;
        state.selectable = true;
        state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(shown);
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (name != pressAction() || !isValid() || state().disabled)
            return;
        if (const RowPicker *picker = pickerOf(m_view)) {
            // The pick may close the list, and this row with it.
            const auto pick = picker->pick;
            pick(m_row);
        }
    }

private:
    QModelIndex index() const
    {
        return m_view->model()->index(m_row, m_view->modelColumn(), m_view->rootIndex());
    }

    QPointer<QListView> m_view;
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

    ~AccessibleRowList() override
    {
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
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
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(m_rows.value(index)))
            return known;
        auto *row = new AccessibleRow(view(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *row = dynamic_cast<const AccessibleRow *>(child);
        return row && row->view() == view() && row->isValid() ? row->row() : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }

private:
    QListView *view() const { return static_cast<QListView *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_rows;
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
