/*
 * Shows a full page on which one entry of a list is picked. pick() pushes a new page on the
 * context's navigator and waits for the value the page is popped with. The page keeps the full
 * entries and a filtered copy: initState starts the copy as all entries, search() replaces it with
 * the filter's result, and build() copies its names into the string model the view shows. Row
 * numbers in the view therefore match indexes of the filtered copy, which select() relies on. A
 * tap closes with that entry; the back row and system back close with an empty QVariant.
 */
#include "flow/step_four/searchable_list/EKycSearchableList.h"

#include "components/AssetImage.h"
#include "components/EKycMediumText.h"
#include "components/EKycTextInput.h"
#include "components/InkWell.h"
#include "components/TouchScrolling.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStringListModel>
#include <QVBoxLayout>

namespace ekyc {

namespace {
constexpr int gap = 16;
constexpr int iconBox = 32;
constexpr int iconSize = 24;
constexpr int tileHeight = 56;

// A plain list tile: the title 16 in from both edges, centred in a 56-high row.
class TileDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row is 56 high whatever its text, in line with setUniformItemSizes on the view, and
    // takes the width the view offers.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), tileHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        // A pressed row gets a translucent black wash (alpha 0x1F of 255) behind its text.
        if (option.state & QStyle::State_Sunken)
            painter->fillRect(option.rect, QColor(0, 0, 0, 0x1F));
        painter->setFont(option.font);
        painter->setPen(QColor(0, 0, 0, 0xDE));
        // The text area is the row narrowed by 16 on each side; a name wider than it, say 300 px
        // in a 280 px area, is cut with a trailing ellipsis on one line instead of wrapping, since
        // the row height is fixed.
        const QRect text = option.rect.adjusted(gap, 0, -gap, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }
};
} // namespace

EKycSearchableList::EKycSearchableList(QList<EKycSearchableListModel> items, QWidget *parent)
    : Page(parent)
    , items_(std::move(items))
{
    // A white, auto-filled background makes the page opaque over whatever lies under it.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    back_ = new InkWell(this);
    back_->setObjectName(QStringLiteral("searchableListBack"));
    auto *backRow = new QHBoxLayout(back_);
    backRow->setContentsMargins(gap, 0, 0, 0);
    backRow->setSpacing(0);
    auto *arrow = new QLabel(back_);
    arrow->setFixedSize(iconBox, iconBox);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setPixmap(AssetImage::load(QStringLiteral("assets/images/material_arrow_back.png"), {iconSize, iconSize},
                                      devicePixelRatioF()));
    backRow->addWidget(arrow);
    backRow->addWidget(new EKycMediumText(QStringLiteral("Quay lại"), 14, 400, QFont::StyleNormal, Qt::AlignLeft, back_), 1);
    // The back row closes with an empty QVariant, which pick() turns into no result.
    connect(back_, &InkWell::clicked, this, guardedHandler(this, [this] { close({}); }));

    search_ = new EKycTextInput(this);
    search_->setObjectName(QStringLiteral("searchableListSearch"));
    search_->setHintText(QStringLiteral("Tìm kiếm"));
    search_->setCornerRadius(12);
    // The query has no length limit: the filter accepts any text.
    search_->setMaxLength(std::numeric_limits<int>::max());
    useTouchTaps(search_);
    // Each edit filters the full list again, not the last result, so deleting characters widens
    // the results again.
    connect(search_, &EKycTextInput::edited, this, guardedHandler(this, [this](const QString &text) { search(text); }));

    names_ = new QStringListModel(this);
    list_ = new QListView(this);
    useTouchScrolling(list_);
    list_->setObjectName(QStringLiteral("searchableListEntries"));
    list_->setModel(names_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    // The list never takes keyboard focus, so tapping a row leaves focus where it was.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setItemDelegate(new TileDelegate(list_));
    QFont tileFont = font();
    tileFont.setPixelSize(16);
    list_->setFont(tileFont);
    connect(list_, &QListView::clicked, this,
            guardedHandler(this, [this](const QModelIndex &index) { select(index.row()); }));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(back_);
    column->addSpacing(gap);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(gap, 0, gap, 0);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    column->addWidget(list_, 1);
}

QCoro::Task<std::optional<EKycSearchableListModel>> EKycSearchableList::pick(Context context,
                                                                              QList<EKycSearchableListModel> items)
{
    // The page is created here and owned through the navigator; the coroutine resumes only when
    // this route is popped, with the value close() passed.
    const RouteFuture closed = context.navigator().push(new EKycSearchableList(std::move(items)));
    const QVariant result = co_await closed;
    // An empty QVariant (back row, system back) cannot convert, so it becomes nullopt; only a
    // tapped entry converts.
    if (!result.canConvert<EKycSearchableListModel>())
        co_return std::nullopt;
    co_return result.value<EKycSearchableListModel>();
}

void EKycSearchableList::initState()
{
    // Before any search, every entry is shown.
    filteredItems_ = items_;
}

void EKycSearchableList::build()
{
    QStringList names;
    names.reserve(filteredItems_.size());
    for (const EKycSearchableListModel &item : std::as_const(filteredItems_))
        names << item.name;
    names_->setStringList(names);
}

void EKycSearchableList::search(const QString &text)
{
    // An empty query matches every entry, since any string contains the empty string, so clearing
    // the field shows the whole list again.
    filteredItems_ = EKycSearchableListModel::filter(items_, text);
    build();
}

void EKycSearchableList::select(int row)
{
    // An invalid index, such as row -1 from an invalid QModelIndex, is ignored.
    if (row < 0 || row >= filteredItems_.size())
        return;
    close(QVariant::fromValue(filteredItems_.at(row)));
}

void EKycSearchableList::mousePressEvent(QMouseEvent *event)
{
    // A press on the page outside the field first clears focus through the context, then takes the
    // usual handling.
    context().unfocus();
    Page::mousePressEvent(event);
}

bool EKycSearchableList::handleSystemBack()
{
    close({});
    // Returning true tells the caller the back press was handled here.
    return true;
}

void EKycSearchableList::close(const QVariant &result)
{
    // Once the page is unmounted there is no context to reach the navigator through, so a late tap
    // does nothing.
    if (!mounted())
        return;
    Navigator &navigator = context().navigator();
    // Only this page, never what a late tap would find on top of it.
    if (navigator.top() && navigator.top()->widget() == this)
        navigator.pop(result);
}

} // namespace ekyc
