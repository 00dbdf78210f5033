/*
 * A fallback page that shows, centred and wrapped, the text naming a route nobody defined.
 */
#include "platform/NoRoutePage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

NoRoutePage::NoRoutePage(const QString &name, QWidget *parent)
    : Page(parent)
{
    // Filled white, so it paints over whatever lies beneath it.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *label = new QLabel(text(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

} // namespace ekyc
