#pragma once

#include <QWidget>

namespace ekyc {

// The module fills its window the way a phone app fills the screen, so the window's width is
// the "screen width" the layouts are given in.
inline int screenWidth(const QWidget *widget)
{
    return widget->window()->width();
}

} // namespace ekyc
