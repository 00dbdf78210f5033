/*
 * Builds the step-two table of offered account numbers: a rounded frame holding a grey header row
 * and one 73-px row per offer whose length matches the selected tab. Each configure call deletes
 * the previous rows and builds new ones from the full result list, so the table keeps nothing
 * beyond the rows it shows. Each row's choice cell is an EKycAccountListButton that stacks a push
 * button over a spinner. Whether that button is choosable decides both what a tap does and what a
 * screen reader hears, through ChooseButton and its accessible interface. Fee cells turn the
 * server's strings into text with feeText and fullPriceText.
 */
#include "flow/step_two/EKycAccountList.h"

#include "platform/AccessibleFactory.h"
#include "components/AssetImage.h"
#include "components/CircularSpinner.h"
#include "components/EKycColors.h"
#include "components/Fonts.h"
#include "components/NumberFormat.h"
#include "core/AppConfig.h"
#include "platform/FireAndForget.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace ekyc {

namespace {

// Header and rows both go through addCells, so the three columns line up: the choice column is 97
// px wide in each of them, and the header and row heights are fixed.
constexpr int choiceWidth = 97;
constexpr int headerHeight = 46;
constexpr int lineHeight = 73;

// A rounded box with a 1-px border; `roundTop`/`roundBottom` pick which corners are rounded.
class RoundedBox : public QWidget
{
public:
    RoundedBox(QColor fill, QColor border, bool roundTop, bool roundBottom, QWidget *parent = nullptr)
        : QWidget(parent), m_fill(fill), m_border(border), m_roundTop(roundTop), m_roundBottom(roundBottom)
    {
    }
    void setRoundBottom(bool round)
    {
        m_roundBottom = round;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Insetting by half a pixel puts the 1-px pen on pixel centres, so the border is drawn
        // whole inside the widget instead of half clipped at its edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = 16;
        QPainterPath path;
        // The outline runs clockwise from the left edge. Each arc of radius 16 replaces a corner
        // only when that side is rounded, and the straight segments stop 16 px short of a rounded
        // corner so they meet the arc's ends; with neither side rounded it is a plain rectangle.
        path.moveTo(r.left(), r.top() + (m_roundTop ? radius : 0));
        if (m_roundTop)
            path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
        path.lineTo(r.right() - (m_roundTop ? radius : 0), r.top());
        if (m_roundTop)
            path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
        path.lineTo(r.right(), r.bottom() - (m_roundBottom ? radius : 0));
        if (m_roundBottom)
            path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
        path.lineTo(r.left() + (m_roundBottom ? radius : 0), r.bottom());
        if (m_roundBottom)
            path.arcTo(QRectF(r.left(), r.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
        path.closeSubpath();
        painter.setPen(QPen(m_border, 1));
        painter.setBrush(m_fill);
        painter.drawPath(path);
    }

private:
    QColor m_fill;
    QColor m_border;
    bool m_roundTop;
    bool m_roundBottom;
};

QLabel *cellText(const QString &text, qreal size, int weight, QRgb colour, bool struck = false)
{
    auto *label = new QLabel(text);
    // Plain text, so a server-sent account number or fee is not read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = Fonts::font(Fonts::svnGilroyMedium, size, weight);
    font.setStrikeOut(struck);
    label->setFont(font);
    // The ARGB value becomes a #AARRGGBB name, so a translucent colour keeps its alpha in the
    // style sheet; the transparent background lets the rounded box behind show through.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(colour).name(QColor::HexArgb)));
    return label;
}

// Three cells: two equal halves of what the fixed last cell leaves.
void addCells(QHBoxLayout *row, QWidget *first, QWidget *second, QWidget *third)
{
    // With zero spacing, a 337-px row gives the third cell its fixed 97 px and 120 px to each of
    // the two stretch-1 cells.
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    third->setFixedWidth(choiceWidth);
    row->addWidget(third);
}

std::optional<double> decimal(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are trimmed before parsing; isfinite keeps any infinite or NaN result
    // from being formatted, so such text is shown as written.
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// The row's "Chọn" keeps the look and the touch of an enabled button while its tap does nothing, so
// a screen reader is told it is unavailable instead.
class ChooseButton : public QPushButton
{
    Q_OBJECT
public:
    ChooseButton(const EKycAccountListButton *row, QWidget *parent);

    // Reads the owning row's flags on each call, so the accessible state follows configure without
    // being stored here.
    bool isAvailable() const { return m_row->isChoosable(); }

private:
    const EKycAccountListButton *m_row;
};

class AccessibleChooseButton : public QAccessibleWidget
{
public:
    explicit AccessibleChooseButton(ChooseButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The push button stays enabled for the mouse, so the reported state adds disabled
        // whenever the row is not choosable.
        state.disabled = state.disabled || !button()->isAvailable();
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? button()->text() : QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &name) override
    {
        // A press while unavailable is swallowed instead of passed to the base, so assistive tools
        // cannot click a grey or loading button; every other action goes to the base.
        if (name != pressAction())
            QAccessibleWidget::doAction(name);
        else if (button()->isAvailable())
            button()->click();
    }

private:
    ChooseButton *button() const { return static_cast<ChooseButton *>(widget()); }
};

ChooseButton::ChooseButton(const EKycAccountListButton *row, QWidget *parent)
    : QPushButton(parent)
    , m_row(row)
{
    announceThrough<ChooseButton, AccessibleChooseButton>();
}

} // namespace

EKycAccountListButton::EKycAccountListButton(QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    // This widget is both the button's row and its parent, so the row pointer it keeps is valid
    // for the button's whole life.
    m_button = new ChooseButton(this, this);
    m_button->setFont(Fonts::font(Fonts::svnGilroyMedium, 12));
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, guardedHandler(this, [this] {
        // The push button is never disabled, so the handler checks isChoosable again: a click
        // while grey or loading calls nothing, and an unset callback is skipped.
        if (isChoosable() && m_onPressed)
            m_onPressed();
    }));
    auto *spinnerBox = new QWidget(this);
    auto *spinnerRow = new QHBoxLayout(spinnerBox);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    m_spinner = new CircularSpinner(QColor::fromRgba(EKycColors::spinnerArc), Qt::white, 2, spinnerBox);
    m_spinner->setFixedSize(22, 22);
    spinnerRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Order matters: configure shows index 0 for the button and index 1 for the spinner.
    m_stack->addWidget(m_button);
    m_stack->addWidget(spinnerBox);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void EKycAccountListButton::configure(const QString &text, bool isEnable, bool isLoading,
                                      std::function<void()> onPressed)
{
    const bool wasChoosable = isChoosable();
    m_isEnable = isEnable;
    m_isLoading = isLoading;
    // Comparing before and after tells a screen reader of a change only when choosability flips.
    // For example, enabled and idle (choosable) becoming enabled and loading (not choosable) sends
    // the disabled-state event, while a repeat of the same flags sends nothing.
    if (isChoosable() != wasChoosable) {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(m_button, changed);
        QAccessible::updateAccessibility(&event);
    }
    // The callback is replaced on each configure, so a tap runs the one given last.
    m_onPressed = std::move(onPressed);
    m_button->setText(text);
    // The colour depends on isEnable only: a loading row keeps the brand colour, but its button is
    // hidden behind the spinner.
    const QColor fill = isEnable ? AppConfig::instance().getColor() : QColor::fromRgba(EKycColors::disabledButton);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: 1px solid #C4C4C4;"
                                           " border-radius: 12px; padding: 8px 2px; min-width: 48px; }")
                                .arg(fill.name(QColor::HexArgb)));
    m_stack->setCurrentIndex(isLoading ? 1 : 0);
}

EKycAccountList::EKycAccountList(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new RoundedBox(Qt::white, QColor::fromRgba(EKycColors::neutralBorder), true, true);
    outer->addWidget(frame);
    m_column = new QVBoxLayout(frame);
    // One-pixel margins keep the header and rows inside the frame's border line.
    m_column->setContentsMargins(1, 1, 1, 1);
    m_column->setSpacing(0);

    m_header = new RoundedBox(QColor(0xF5, 0xF6, 0xF7), Qt::white, true, false);
    m_header->setFixedHeight(headerHeight);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    addCells(headerRow, cellText(QStringLiteral("Số tài khoản"), 12, 600, EKycColors::neutralBorder),
             cellText(QStringLiteral("Phí đăng ký"), 12, 600, EKycColors::neutralBorder),
             cellText(QStringLiteral("Lựa chọn"), 12, 600, EKycColors::neutralBorder));
    m_column->addWidget(m_header);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Stays hidden until configure is given at least one result.
    hide();
}

void EKycAccountList::configure(const QList<EKycAccountListModel> &rows, int accountLength, const QString &selecting,
                                std::function<void(const EKycAccountListModel &row)> onSelect)
{
    // Deleting each line also deletes its cells and button, which are its children; the new rows
    // then follow the header in the column.
    for (const Row &row : std::as_const(m_rows))
        delete row.line;
    m_rows.clear();
    // Shown whenever there is any result at all, even when none has this length, in which case
    // only the header appears.
    setVisible(!rows.isEmpty());
    for (const EKycAccountListModel &model : rows) {
        if (model.accountLength != accountLength)
            continue;
        // The bottom corners are rounded only when the whole result list has one entry, counted
        // before the length filter.
        auto *line = new RoundedBox(Qt::white, Qt::white, false, rows.size() == 1);
        line->setFixedHeight(lineHeight);
        auto *cells = new QHBoxLayout(line);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(0);

        auto *account = new QWidget;
        auto *accountRow = new QHBoxLayout(account);
        accountRow->setContentsMargins(0, 0, 0, 0);
        accountRow->setSpacing(10);
        accountRow->addStretch();
        auto *icon = new QLabel;
        icon->setPixmap(AssetImage::load(QStringLiteral("assets/images/ic_account.png"), QSize(18, 14)));
        accountRow->addWidget(icon);
        accountRow->addWidget(cellText(model.accountNumber, 12, 600, EKycColors::bodyText));
        accountRow->addStretch();

        auto *fee = new QWidget;
        auto *feeColumn = new QVBoxLayout(fee);
        feeColumn->setContentsMargins(0, 0, 0, 0);
        feeColumn->setSpacing(4);
        feeColumn->addStretch();
        QLabel *feeLabel = cellText(feeText(model.fee), 10, 400, EKycColors::bodyText);
        feeLabel->setObjectName(QStringLiteral("fee"));
        feeColumn->addWidget(feeLabel);
        QLabel *fullPrice = cellText(fullPriceText(model.feeOrigional), 10, 600, EKycColors::secondaryText, true);
        fullPrice->setObjectName(QStringLiteral("fullPrice"));
        feeColumn->addWidget(fullPrice);
        feeColumn->addStretch();

        auto *choice = new QWidget;
        auto *choiceRow = new QHBoxLayout(choice);
        choiceRow->setContentsMargins(0, 0, 0, 0);
        auto *button = new EKycAccountListButton;
        // Buttons are enabled only while no selection runs, and only the row whose number equals
        // selecting shows the spinner. With selecting "6868686", every row is grey and that row's
        // cell spins; with an empty selecting, every button is enabled and idle.
        button->configure(QStringLiteral("Chọn"), selecting.isEmpty(), !selecting.isEmpty() && selecting == model.accountNumber,
                          [onSelect, model] { onSelect(model); });
        choiceRow->addWidget(button, 0, Qt::AlignCenter);

        addCells(cells, account, fee, choice);
        m_column->addWidget(line);
        m_rows.append({model, line, button});
    }
}

QString EKycAccountList::fullPriceText(const QString &feeOrigional)
{
    const std::optional<double> amount = decimal(feeOrigional);
    // With the grouping the header describes, "50000" becomes "50,000", then "50 000", then "50
    // 000 VND". Text that is not a number, such as "abc", is kept as written and becomes "abc
    // VND".
    QString shown = amount ? oCcy(*amount) : feeOrigional;
    if (amount)
        shown.replace(u',', u' ').replace(u'.', u' ');
    return shown + QStringLiteral(" VND");
}

QString EKycAccountList::feeText(const QString &fee)
{
    // Only the exact string "0" is free; "0.0" or " 0" parses as a number, so it is formatted and
    // ends in " VND".
    if (fee == u"0")
        return QStringLiteral("Miễn phí");
    return fullPriceText(fee);
}

} // namespace ekyc

#include "EKycAccountList.moc"
