/*
 * Builds a modal alert: a white rounded card holding a title, a scrolling plain-text body and a
 * row of flat, brand-coloured text buttons. The constructor only lays out the parts. show() fits
 * the dialog to the navigator's width, stacks the buttons when the row is too wide, and sizes the
 * body to its wrapped text up to a cap. It also wires the system back to the dismissing button and
 * announces the dialog. A screen reader meets it as one node named by the title and texts.
 */
#include "components/EKycAlertDialog.h"

#include "platform/AccessibleFactory.h"
#include "components/EKycColors.h"
#include "components/Fonts.h"
#include "components/TouchScrolling.h"
#include "core/AppConfig.h"
#include "platform/Announce.h"
#include "platform/Context.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"
#include "platform/ReadingOrder.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// The dialog keeps 40 px from each side of the screen, like a phone's alert dialog.
constexpr int sideInset = 40;
// Body height above which the texts scroll instead of growing the dialog.
constexpr int maxBodyHeight = 360;

class DialogCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The card paints its own white rounded rectangle with an 8 px radius and no border; the
    // dialog around it paints nothing.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(rect(), 8, 8);
    }
};

// A screen reader hears a dialog, named by its title and texts.
class AccessibleAlertDialog : public AccessibleInReadingOrder
{
public:
    explicit AccessibleAlertDialog(EKycAlertDialog *dialog)
        : AccessibleInReadingOrder(dialog, QAccessible::Dialog)
    {
    }
};

} // namespace

EKycAlertDialog::EKycAlertDialog(const QString &title, const QStringList &texts, const QList<Action> &actions,
                                 QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_texts(texts)
{
    announceThrough<EKycAlertDialog, AccessibleAlertDialog>();
    // Empty title or texts are dropped, so a dialog with an empty title and texts ["A"] is named
    // just "A".
    QStringList said = texts;
    said.prepend(title);
    said.removeAll(QString());
    setAccessibleName(said.join(u'\n'));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new DialogCard(this);
    outer->addWidget(card);

    auto *column = new QVBoxLayout(card);
    // The 8 px right margin plus the labels' 16 px right margins leave the text 24 px from the
    // card's edge, like the left side.
    column->setContentsMargins(24, 24, 8, 8);
    column->setSpacing(0);

    auto *titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setFont(Fonts::font(Fonts::svnGilroyBold, 20, 700));
    titleLabel->setStyleSheet(QStringLiteral("color: #2B343D;"));
    titleLabel->setContentsMargins(0, 0, 16, 16);
    column->addWidget(titleLabel);

    // Created without a parent; setWidget below puts it inside the scroll area.
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 16, 0);
    bodyColumn->setSpacing(0);
    for (const QString &text : texts) {
        auto *label = new QLabel(text, body);
        label->setObjectName(QStringLiteral("dialogText"));
        label->setWordWrap(true);
        // Texts are shown literally, never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setFont(Fonts::font(Fonts::svnGilroyMedium, 16));
        label->setStyleSheet(QStringLiteral("color: #2B343D;"));
        bodyColumn->addWidget(label);
    }
    auto *scroll = new QScrollArea(card);
    useTouchScrolling(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area and its viewport are made transparent so the card's white shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(body);
    column->addWidget(scroll);

    m_actions = new QBoxLayout(QBoxLayout::LeftToRight);
    m_actions->setContentsMargins(0, 16, 0, 0);
    m_actions->setSpacing(0);
    const QColor brand = AppConfig::instance().getColor();
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.text, card);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(Fonts::font(Fonts::svnGilroyMedium, 14, 600));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 10px 8px; }"
                                             "QPushButton:pressed { background: #1F000000; }")
                                  .arg(brand.name()));
        connect(button, &QPushButton::clicked, this, guardedHandler(this, [onPressed = action.onPressed] {
            // An action without a handler gives a button that does nothing when pressed.
            if (onPressed)
                onPressed();
        }));
        m_actions->addWidget(button, 0, Qt::AlignRight);
        m_buttons << button;
        // If several actions set pressedByBack, the last one wins.
        if (action.pressedByBack)
            m_backButton = button;
    }
    // The stretch sits at index 0 so it pushes the buttons right; show() relies on that index when
    // it removes it.
    m_actions->insertStretch(0);
    column->addLayout(m_actions);

    scroll->setMaximumHeight(maxBodyHeight);
}

void EKycAlertDialog::show(const Context &context, EKycAlertDialog *dialog)
{
    Navigator &navigator = context.navigator();
    // A 400 px navigator gives a 320 px dialog.
    const int width = navigator.width() - 2 * sideInset;
    dialog->setFixedWidth(width);
    int actionsWidth = 0;
    for (const QPushButton *button : dialog->m_buttons)
        actionsWidth += button->sizeHint().width();
    // 24 + 8 are the card's side margins. With a 320 px dialog, buttons whose hints add up to more
    // than 288 px are stacked one above the other.
    if (actionsWidth > width - 24 - 8) {
        dialog->m_actions->setDirection(QBoxLayout::TopToBottom);
        delete dialog->m_actions->takeAt(0); // the stretch that pushed the row to the right
    }
    // The body's labels wrap at the dialog's width; the scroll area then needs their full height.
    dialog->layout()->activate();
    if (auto *scroll = dialog->findChild<QScrollArea *>()) {
        // The label width is the dialog width minus the card's 24 + 8 margins and the body's 16 px
        // right margin: 320 gives 272.
        const int bodyHeight = scroll->widget()->heightForWidth(width - 24 - 8 - 16);
        // The minimum height is clamped between 0 and maxBodyHeight, so a short body takes only
        // its own height.
        scroll->setMinimumHeight(std::min(maxBodyHeight, std::max(bodyHeight, 0)));
        // A body that fits never shows a scroll bar, not even while the layouts settle.
        scroll->setVerticalScrollBarPolicy(bodyHeight > maxBodyHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    dialog->adjustSize();
    ModalOptions options;
    options.barrierDismissible = false;
    // The button is held by a QPointer, so a back press after the button is gone does nothing.
    // Without a back button, onSystemBack keeps its default.
    if (QPointer<QPushButton> button = dialog->m_backButton)
        options.onSystemBack = [button] {
            if (button)
                button->click();
        };
    navigator.showDialog(dialog, options);
    // A screen reader reads the dialog's title and texts now, whatever has the focus.
    announce(dialog);
}

} // namespace ekyc
