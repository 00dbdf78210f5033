#pragma once

#include "platform/Page.h"

namespace ekyc {

// Shown for a route name that neither the route table nor the generator knows.
class NoRoutePage : public Page
{
    Q_OBJECT
public:
    explicit NoRoutePage(const QString &name, QWidget *parent = nullptr);

    static QString text(const QString &name) { return QStringLiteral("No route defined for ") + name; }
};

} // namespace ekyc
