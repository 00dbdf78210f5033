/*
 * Builds the row of length tabs as checkable buttons inside a sideways-scrolling area. configure()
 * rebuilds the buttons only when the tab list differs by id, name or value. On every call it
 * restyles each button, sets its checked state and connects it to the latest onSelect. The
 * widget's height is 0 while there are no tabs.
 */
#include "flow/step_two/EKycStepTwoSelectButtons.h"

#include "components/Fonts.h"
#include "components/TouchScrolling.h"
#include "core/AppConfig.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>

namespace ekyc {

namespace {
// `indent` is the left margin before the first tab, and `gap` is the space between tabs.
constexpr int indent = 37;
constexpr int gap = 16;
} // namespace

EKycStepTwoSelectButtons::EKycStepTwoSelectButtons(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    useTouchScrolling(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *content = new QWidget;
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(indent, 0, 0, 0);
    m_row->setSpacing(gap);
    // The trailing stretch keeps the tabs packed to the left, and new buttons are inserted just
    // before it.
    m_row->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row takes no height until configure() adds tabs.
    setFixedHeight(0);
}

void EKycStepTwoSelectButtons::styleChosen(QPushButton *button)
{
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: 1px solid #C4C4C4;"
                                         " border-radius: 8px; padding: 12px; }")
                              .arg(AppConfig::instance().getColor().name()));
    button->setFont(Fonts::font(Fonts::svnGilroyMedium, 12, 700));
}

void EKycStepTwoSelectButtons::styleOther(QPushButton *button)
{
    button->setStyleSheet(QStringLiteral("QPushButton { background: #CCFFFFFF; color: #C4C4C4; border: 1px solid #C4C4C4;"
                                         " border-radius: 8px; padding: 12px; }"));
    button->setFont(Fonts::font(Fonts::svnGilroyMedium, 12, 700));
}

void EKycStepTwoSelectButtons::configure(const QList<EKycStepTwoSelectButtonModel> &tabs, int selectedIndex,
                                         std::function<void(const EKycStepTwoSelectButtonModel &tab)> onSelect)
{
    // Tabs that are equal in id, name and value keep their buttons, so a rebuild of the page does
    // not recreate them.
    const bool newTabs = tabs.size() != m_tabs.size()
                         || !std::equal(tabs.begin(), tabs.end(), m_tabs.begin(), [](const auto &a, const auto &b) {
                                return a.id == b.id && a.name == b.name && a.value == b.value;
                            });
    if (newTabs) {
        // Deleting the buttons also takes them out of the layout, and only the stretch stays.
        qDeleteAll(m_buttons);
        m_buttons.clear();
        m_tabs = tabs;
        for (const EKycStepTwoSelectButtonModel &tab : tabs) {
            Console::print(QStringLiteral("id: %1").arg(tab.id));
            Console::print(QStringLiteral("name: ") + tab.name);
            Console::print(QStringLiteral("value: ") + tab.value);
            auto *button = new QPushButton(tab.name);
            button->setCursor(Qt::PointingHandCursor);
            // One tab of the row is the chosen one: a screen reader hears each as a radio button and
            // whether it is chosen.
            button->setCheckable(true);
            m_row->insertWidget(m_row->count() - 1, button);
            m_buttons.append(button);
        }
    }
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        QPushButton *button = m_buttons[i];
        const EKycStepTwoSelectButtonModel tab = tabs[i];
        // The chosen tab is matched on id rather than position. The search assigns ids equal to
        // positions, so the two agree for its tabs.
        const bool chosen = tab.id == selectedIndex;
        chosen ? styleChosen(button) : styleOther(button);
        // What is chosen is the holder's to say: a tab the holder does not choose is unchecked too,
        // which an exclusive button refuses.
        button->setAutoExclusive(false);
        button->setChecked(chosen);
        button->setAutoExclusive(true);
        // The previous clicked connection is dropped, so a click calls only the onSelect from the
        // latest configure().
        button->disconnect(this);
        connect(button, &QPushButton::clicked, this, guardedHandler(this, [onSelect, tab] { onSelect(tab); }));
    }
    // The row takes room only while it holds tabs, plus what a scroll bar needs.
    setFixedHeight(m_buttons.isEmpty() ? 0 : m_buttons.first()->sizeHint().height() + 12);
}

} // namespace ekyc
