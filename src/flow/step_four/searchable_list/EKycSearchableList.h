#pragma once

#include "flow/step_four/searchable_list/EKycSearchableListModel.h"
#include "platform/Page.h"

#include <QCoro/QCoroTask>

#include <optional>

class QListView;
class QStringListModel;

namespace ekyc {

class EKycTextInput;
class InkWell;

// Full page on which the customer picks one entry of a long list: a back row, a search field that
// narrows the entries at every keystroke, and the entries. Closes with the entry tapped, or with no
// result (back row, system back).
class EKycSearchableList : public Page
{
    Q_OBJECT
public:
    explicit EKycSearchableList(QList<EKycSearchableListModel> items, QWidget *parent = nullptr);

    // Pushes a new list page over the navigator of `context` (unnamed, outside the routing history)
    // and waits for it to close.
    static QCoro::Task<std::optional<EKycSearchableListModel>> pick(Context context, QList<EKycSearchableListModel> items);

    const QList<EKycSearchableListModel> &items() const { return items_; }
    const QList<EKycSearchableListModel> &filteredItems() const { return filteredItems_; }

    // What a change of the search text does.
    void search(const QString &text);
    // What a tap on the row does.
    void select(int row);

    InkWell *backRow() const { return back_; }
    EKycTextInput *searchField() const { return search_; }
    QListView *listView() const { return list_; }

protected:
    void initState() override;
    void build() override;
    void mousePressEvent(QMouseEvent *event) override;
    bool handleSystemBack() override;

private:
    void close(const QVariant &result);

    QList<EKycSearchableListModel> items_;
    QList<EKycSearchableListModel> filteredItems_;
    InkWell *back_;
    EKycTextInput *search_;
    QListView *list_;
    QStringListModel *names_;
};

} // namespace ekyc
