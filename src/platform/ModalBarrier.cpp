#include "platform/ModalBarrier.h"

#include <QMouseEvent>
#include <QPainter>

namespace ekyc {

namespace {
// Room a dialog keeps from the screen edges, and the share of the height a sheet may take.
constexpr int dialogInsetX = 40;
constexpr int dialogInsetY = 24;
constexpr double sheetMaxHeightFactor = 9.0 / 16.0;

// What a layout would give the content: its hint, kept within its own minimum and maximum (a
// fixed width included), so the box centred here is the box the content takes.
int preferredWidth(const QWidget *w)
{
    return qBound(w->minimumWidth(), w->sizeHint().width(), w->maximumWidth());
}

int preferredHeight(const QWidget *w, int width)
{
    const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    return qBound(w->minimumHeight(), h, w->maximumHeight());
}
} // namespace

ModalBarrier::ModalBarrier(QWidget *content, Placement placement, const ModalOptions &options, QWidget *parent)
    : QWidget(parent)
    , content_(content)
    , placement_(placement)
    , options_(options)
{
    content->setParent(this);
    content->show();
}

QRect ModalBarrier::contentRect() const
{
    if (!content_)
        return {};
    if (placement_ == Bottom) {
        const int maxHeight = int(height() * sheetMaxHeightFactor);
        const int h = qBound(0, preferredHeight(content_, width()), maxHeight);
        return QRect(0, height() - h, width(), h);
    }
    const QRect room = rect().adjusted(dialogInsetX, dialogInsetY, -dialogInsetX, -dialogInsetY);
    const int w = qBound(0, preferredWidth(content_), room.width());
    const int h = qBound(0, preferredHeight(content_, w), room.height());
    QRect r(0, 0, w, h);
    r.moveCenter(room.center());
    return r;
}

void ModalBarrier::placeContent()
{
    if (content_)
        content_->setGeometry(contentRect());
}

bool ModalBarrier::event(QEvent *event)
{
    // The content asks for another size once its layouts have settled (or its text changed): with
    // no layout here, nothing else would place it again.
    if (event->type() == QEvent::LayoutRequest && !dragStartY_)
        placeContent();
    return QWidget::event(event);
}

void ModalBarrier::paintEvent(QPaintEvent *)
{
    if (options_.barrierColor.alpha() == 0)
        return;
    QPainter(this).fillRect(rect(), options_.barrierColor);
}

void ModalBarrier::resizeEvent(QResizeEvent *)
{
    placeContent();
}

void ModalBarrier::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint pos = event->position().toPoint();
    if (content_ && content_->geometry().contains(pos)) {
        // A press on the sheet itself that no child took: the start of a drag, whose moves come here
        // even where a child of the sheet would keep them (a label takes a finger's moves).
        if (placement_ == Bottom) {
            dragStartY_ = pos.y();
            grabMouse();
        }
        return;
    }
    if (options_.barrierDismissible)
        emit dismissRequested();
}

void ModalBarrier::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!dragStartY_ || !content_)
        return;
    const QRect rest = contentRect();
    const int dy = qMax(0, event->position().toPoint().y() - *dragStartY_);
    content_->move(rest.x(), rest.y() + dy);
}

void ModalBarrier::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!std::exchange(dragStartY_, std::nullopt).has_value())
        return;
    releaseMouse();
    if (!content_)
        return;
    if (content_->y() - contentRect().y() >= contentRect().height() / 2) {
        emit dismissRequested();
        return;
    }
    placeContent();
}

} // namespace ekyc
