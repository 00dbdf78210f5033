#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace ekyc {

// The background a page of the ID-card step shows where nothing of its own is drawn: the light
// grey of a page with default settings.
inline const QColor pageBackground = QColor::fromRgba(0xFFFAFAFA);

inline void setPageBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, pageBackground);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace ekyc
