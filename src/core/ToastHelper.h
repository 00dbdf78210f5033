#pragma once

#include <QString>

namespace ekyc {

class Context;

// A short message in a band at the bottom of the screen, normal or error style. Each toast closes
// itself after 1,200 ms (or earlier when the user taps it or beside it, or drags it down); toasts
// never sit on the page stack, so a pop never closes one.
class ToastHelper
{
public:
    ToastHelper() = delete;

    static constexpr int duration = 1200;

    static void show(const Context &context, const QString &message, bool error = false);
    static void showError(const Context &context, const QString &message);

    // Makes a tap or change handler that fails show the general error toast over its page.
    static void reportHandlerFailures();
};

} // namespace ekyc
