#include "components/EKycDropDownButton.h"

#include "platform/AccessibleFactory.h"
#include "components/AccessibleName.h"
#include "components/AccessibleRows.h"
#include "components/AssetImage.h"
#include "components/EKycColors.h"
#include "components/Fonts.h"
#include "components/ScreenMetrics.h"
#include "components/TextFit.h"
#include "components/TouchScrolling.h"
#include "platform/FireAndForget.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace ekyc {

namespace {

constexpr int itemHeight = 48;
constexpr int gap = 16;
constexpr int arrowSize = 14;
constexpr qreal radius = 5;
// The entries sit in a box of the screen width less the page margins, the gaps and the arrow.
constexpr int entryWidthInset = 82;
constexpr int menuItemPadding = 16;

QFont entryFont()
{
    return Fonts::font(Fonts::svnGilroyMedium, 14);
}

// An entry's name wrapped in its box, on as many lines as the box's height holds.
void drawEntry(QPainter *painter, const QRect &box, const QString &name)
{
    const QFont font = entryFont();
    const int lines = std::max(1, box.height() / QFontMetrics(font).lineSpacing());
    painter->setFont(font);
    painter->setPen(QColor::fromRgba(EKycColors::bodyText));
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fitLines(name, font, box.width(), lines));
}

class AccessibleDropDown;

// The shown entry only: no frame and no arrow of its own.
class DropDownField : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownField(QWidget *parent)
        : QComboBox(parent)
    {
        announceThrough<DropDownField, AccessibleDropDown>();
        view()->installEventFilter(this);
        useTouchScrolling(view());
    }

    // The text the drop-down stands under on its page, for a screen reader.
    QString title;

protected:
    // The open menu has the keyboard: the phone's back key and Escape close it and go no further,
    // so the page under it stays. Qt's menu would close on Escape before the key press comes, which
    // then goes on to the page.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (watched == view() && key) {
            const int pressed = static_cast<QKeyEvent *>(event)->key();
            if (pressed == Qt::Key_Back || pressed == Qt::Key_Escape) {
                // Kept for the key press, which comes next to the menu still open.
                if (event->type() == QEvent::ShortcutOverride)
                    event->accept();
                else
                    hidePopup();
                return true;
            }
        }
        return QComboBox::eventFilter(watched, event);
    }

    // A closed drop-down is a phone's: a wheel over it scrolls the page, never changes the answer.
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QRect box = rect();
        box.setWidth(std::min(width(), screenWidth(this) - entryWidthInset));
        drawEntry(&painter, box, currentText());
    }
};

// A screen reader hears a combo box named by its title and the entry shown, its one child the list
// it opens. Qt's own names a combo box by its entry alone on Linux and Android.
class AccessibleDropDown : public QAccessibleWidget
{
public:
    explicit AccessibleDropDown(DropDownField *field)
        : QAccessibleWidget(field, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return boxAccessibleName(field()->title, field()->currentText());
        case QAccessible::Value:
            return field()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = field()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(field()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == field()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == showMenuAction() || name == pressAction())
            field()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    DropDownField *field() const { return static_cast<DropDownField *>(widget()); }
};

class EntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), itemHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            painter->fillRect(option.rect, QColor(0, 0, 0, 0x0A));
        painter->save();
        drawEntry(painter, option.rect.adjusted(menuItemPadding, 0, -menuItemPadding, 0),
                  index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

EKycDropDownButton::EKycDropDownButton(QWidget *parent)
    : EKycDropDownButton({{0, QString(), QString()}}, 0, [](int) {}, parent)
{
}

EKycDropDownButton::EKycDropDownButton(const QList<EKycDropDownButtonModel> &items, int selectedIndex,
                                       std::function<void(int id)> onChanged, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_StyledBackground, false);

    m_combo = new DropDownField(this);
    m_combo->setFont(entryFont());
    m_combo->setFixedHeight(itemHeight);
    m_combo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_combo->setItemDelegate(new EntryDelegate(m_combo));
    m_combo->setFocusPolicy(Qt::NoFocus);
    connect(m_combo, &QComboBox::activated, this, &EKycDropDownButton::picked);
    // The menu picks a tapped entry itself; a reader's press on one closes it as a tap does.
    pickRowsOnReaderPress(qobject_cast<QListView *>(m_combo->view()), [this](int index) {
        m_combo->hidePopup();
        picked(index);
    });

    auto *arrow = new QLabel(this);
    arrow->setFixedSize(arrowSize, arrowSize);
    arrow->setPixmap(AssetImage::load(QStringLiteral("assets/images/ic_arrow_down.png"),
                                      {arrowSize, arrowSize}, devicePixelRatioF()));
    // A tap on the arrow opens the menu like a tap on the entry.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(gap, 0, gap, 0);
    row->setSpacing(0);
    row->addWidget(m_combo, 1);
    row->addWidget(arrow, 0, Qt::AlignVCenter);

    configure(items, selectedIndex, std::move(onChanged));
}

void EKycDropDownButton::configure(const QList<EKycDropDownButtonModel> &items, int selectedIndex,
                                   std::function<void(int id)> onChanged)
{
    m_onChanged = std::move(onChanged);
    m_selectedIndex = selectedIndex;
    const QSignalBlocker blocker(m_combo);
    bool sameNames = m_items.size() == items.size();
    for (qsizetype i = 0; sameNames && i < items.size(); ++i)
        sameNames = m_items[i].name == items[i].name;
    m_items = items;
    if (!sameNames) {
        m_combo->clear();
        for (const EKycDropDownButtonModel &item : m_items)
            m_combo->addItem(item.name);
    }
    m_combo->setCurrentIndex(selectedIndex);
    updateMenuWidth();
}

void EKycDropDownButton::setTitle(const QString &title)
{
    auto *field = static_cast<DropDownField *>(m_combo);
    if (field->title == title)
        return;
    field->title = title;
    QAccessibleEvent renamed(field, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

QString EKycDropDownButton::shownName() const
{
    return m_combo->currentText();
}

void EKycDropDownButton::picked(int index)
{
    QPointer<EKycDropDownButton> self(this);
    const auto onChanged = m_onChanged; // the caller usually configures again inside
    runHandler(this, [&] { onChanged(m_items.at(index).id); });
    // The menu moved the combo to the pick; show what the caller last asked for.
    if (self) {
        const QSignalBlocker blocker(m_combo);
        m_combo->setCurrentIndex(m_selectedIndex);
    }
}

void EKycDropDownButton::updateMenuWidth()
{
    m_combo->view()->setMinimumWidth(
        std::max(0, screenWidth(this) - entryWidthInset + 2 * menuItemPadding));
}

void EKycDropDownButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = 1.0 / devicePixelRatioF();
    const QRectF box = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    const QColor fill = QColor::fromRgba(EKycColors::inputFill);
    painter.fillPath(path, fill);
    painter.setPen(QPen(fill, line));
    painter.drawPath(path);
}

void EKycDropDownButton::showEvent(QShowEvent *)
{
    updateMenuWidth();
}

} // namespace ekyc

#include "EKycDropDownButton.moc"
