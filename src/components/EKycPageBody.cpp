#include "components/EKycPageBody.h"

#include "components/ScrollIndicators.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// A press that no control took closes the keyboard.
void takeFocusAway(QMouseEvent *event)
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    event->accept();
}

// Presses on the content that no control took end up here, like on the page itself.
class Content : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override { takeFocusAway(event); }
};

} // namespace

EKycPageBody::EKycPageBody(QWidget *page, Scrolling scrolling)
    : QWidget(page)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(this);

    auto *own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    m_content = new Content;
    m_content->setPalette(p);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    if (scrolling == Scrolls) {
        auto *scroll = new QScrollArea(this);
        useScrollIndicators(scroll);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(m_content);
        own->addWidget(scroll);
    } else {
        own->addWidget(m_content);
    }
}

void EKycPageBody::addWithMargins(QWidget *child, int margin)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(margin, 0, margin, 0);
    row->addWidget(child);
    m_column->addLayout(row);
}

void EKycPageBody::addGap(int pixels)
{
    m_column->addSpacing(pixels);
}

void EKycPageBody::mousePressEvent(QMouseEvent *event)
{
    takeFocusAway(event);
}

} // namespace ekyc
