/*
 * Builds a page's white body. The body fills its page through a new zero-margin layout and holds a
 * vertical layout of its own, whose last item is the content column, either placed directly or
 * inside a touch-scrolled area. Header rows are inserted before that last item, and children go
 * into the column, centred, with optional side margins and gaps. A press that reaches the body or
 * the content without a control taking it clears the focus through the page's context.
 */
#include "components/EKycPageBody.h"

#include "components/TouchScrolling.h"
#include "platform/Context.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// A press that no control took closes the keyboard.
void takeFocusAway(QWidget *pressed, QMouseEvent *event)
{
    Context::of(pressed).unfocus();
    // Accepting the press stops it from travelling further up to the parent widgets.
    event->accept();
}

// Presses on the content that no control took end up here, like on the page itself.
class Content : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override { takeFocusAway(this, event); }
};

} // namespace

EKycPageBody::EKycPageBody(QWidget *page, Scrolling scrolling)
    : QWidget(page)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    // This layout is installed on page, so page must not already have a layout; Qt does not
    // replace an existing one.
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(this);

    auto *own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    own->setSpacing(0);
    auto *content = new Content;
    content->setPalette(p);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    if (scrolling == Scrolls) {
        m_scroll = new QScrollArea(this);
        useTouchScrolling(m_scroll);
        m_scroll->setFrameShape(QFrame::NoFrame);
        // Resizable content follows the viewport's width, so the column centres within it and only
        // its height can exceed the view and scroll.
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The viewport is left unfilled so the body's white shows through.
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setWidget(content);
        own->addWidget(m_scroll, 1);
    } else {
        own->addWidget(content, 1);
    }
}

void EKycPageBody::addWithMargins(QWidget *child, int margin)
{
    m_column->addLayout(withMargins(child, margin));
}

QHBoxLayout *EKycPageBody::withMargins(QWidget *child, int margin)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(margin, 0, margin, 0);
    row->setSpacing(0);
    row->addWidget(child, 1);
    return row;
}

void EKycPageBody::addGap(int pixels)
{
    m_column->addSpacing(pixels);
}

void EKycPageBody::addHeader(QLayout *row)
{
    // The column (or its scroll view) stays the last item.
    auto *own = static_cast<QVBoxLayout *>(layout());
    // Inserting at count() - 1 puts each new header below the earlier ones and above the column:
    // with one header already present, count is 2 and the next header goes to index 1.
    own->insertLayout(own->count() - 1, row);
}

void EKycPageBody::mousePressEvent(QMouseEvent *event)
{
    takeFocusAway(this, event);
}

} // namespace ekyc
