#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace ekyc {

// The module's requests to the host on channel "close". The host's answer "true" lets the module
// dismiss its view; any other answer leaves the view in place.
class HostClose
{
public:
    HostClose() = delete;

    // Leaves the module: on iOS sends `method` ("close" or "close_liveness") with
    // {"data": "EKyc Closing"} and waits for the answer; elsewhere dismisses the view at once.
    // A failed iOS call throws (the caller then does not navigate).
    static QCoro::Task<> requestClose(QString method);

    // Sends the capture result with "close_capture" on every platform, without waiting; a failure
    // of the call is printed.
    static void sendCaptureResult(const QString &json);
};

} // namespace ekyc
