/*
 * Builds a page whose only content is its route name, in a centred label that fills the layout.
 */
#include "core/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

PlaceholderPage::PlaceholderPage(const QString &routeName, QWidget *parent)
    : Page(parent)
    , routeName_(routeName)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(routeName, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

} // namespace ekyc
