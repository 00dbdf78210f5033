#pragma once

#include "platform/Context.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace ekyc {

// How a capture-only page leaves the module: the host is asked to close it (with `method` on the
// "close" channel), then the root route replaces the pages.
class CaptureClose
{
public:
    CaptureClose() = delete;

    // `navigator` must outlive the page. False, with the reason printed, when the host did not take
    // the request: the page stays, and may be left again.
    static QCoro::Task<bool> leaveModule(Context navigator, QString method);
};

} // namespace ekyc
