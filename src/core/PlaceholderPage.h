#pragma once

#include "platform/Page.h"

namespace ekyc {

// Stands for a screen that is not built yet: shows the name of its route.
class PlaceholderPage : public Page
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &routeName, QWidget *parent = nullptr);

    const QString &routeName() const { return routeName_; }

private:
    QString routeName_;
};

} // namespace ekyc
