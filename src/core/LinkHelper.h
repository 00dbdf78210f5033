#pragma once

#include <QString>

class QUrl;

namespace ekyc {

class Context;

// Links the customer follows out of the module.
class LinkHelper
{
public:
    LinkHelper() = delete;

    // Opens `url` in the application that handles it; when none can, shows `notFoundText` as a toast
    // (unless the page that asked has closed meanwhile).
    static void openOrToast(const Context &context, const QUrl &url, const QString &notFoundText);
};

} // namespace ekyc
