#pragma once

#include "api/HttpAnswer.h"
#include "api/HttpClient.h"
#include "platform/Context.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace ekyc {

class MultipartBody;

// The client of the bank's account-opening backend: URL of the host's environment, the common
// headers (and the access token while one is held), the time-out policy and the generic error
// toasts. Keeps nothing between calls; callers create one per call. Every answer is returned as
// it came for the caller to decode; only a time-out is turned into an answer (408).
class ApiHelper
{
public:
    // Base URL of the environment in AppConfig ("dev", "pilot", anything else production).
    QString getUrl() const;
    // The access token held in AppData, or the empty text.
    QString getJWT() const;
    HeaderMap getHeader() const;
    HeaderMap getHeaderFileUPload() const;
    // "MOBILE_QEX/ios" or "MOBILE_QEX/android": the header "clientId" and the step-one "channel".
    static QString clientId();

    QCoro::Task<HttpAnswer> get(Context context, QString path);
    // As get(); the answer's console line gives its HTTP status only, not its long body.
    QCoro::Task<HttpAnswer> getNoLog(Context context, QString path);
    QCoro::Task<HttpAnswer> post(Context context, QString path, std::optional<QString> body = std::nullopt);
    // One image file as part "file", file name `name` + ".jpeg". `abort` ends the exchange at once
    // (NetworkError, nothing shown) when no one waits for its answer any more.
    QCoro::Task<HttpAnswer> upload(Context context, QString path, QString file, QString name, RequestAbort abort = {});
    // The liveness video as part "file"; as upload().
    QCoro::Task<HttpAnswer> uploadVideo(Context context, QString file, RequestAbort abort = {});
    static HttpAnswer handleTimeout(const Context &context, const QString &url);
    // Whether the client itself shows the message of an answer with this envelope status (the
    // server's refusal, "FAIL"); a caller tells the customer of any other status that is no success.
    static bool showsMessageOf(const QString &envelopeStatus);

    // The context of a request the customer does not wait on: nothing is shown for it, and its
    // caller prints the failure.
    static Context unattended() { return Context(); }

    // Address of a card image; the file name comes from the backend and is percent-encoded.
    QString cardImageUrl(const QString &fileName) const;
    // A picture of the bank's (a card's) at `url`, asked for as a network image is, without headers;
    // its exchange prints as every other. Nobody waits on it: a time-out is a 408 answer that shows
    // nothing.
    QCoro::Task<HttpAnswer> getPicture(QString url);

    // The limit on GET and POST exchanges (60 s).
    static std::chrono::milliseconds timeLimit();
    static void setTimeLimit(std::chrono::milliseconds limit);

    // The limit on an upload's answer, counted from when its file has been sent: a minute for an ID
    // picture, longer for the video, which the server checks before it answers.
    enum class Upload { Picture, Video };
    static constexpr std::chrono::seconds pictureUploadTimeLimit{60};
    static constexpr std::chrono::minutes defaultUploadTimeLimit{3};
    static std::chrono::milliseconds uploadTimeLimit(Upload upload);
    // Caps both upload limits (a walk's shorter limit); defaultUploadTimeLimit lifts the cap.
    static void setUploadTimeLimit(std::chrono::milliseconds limit);

private:
    QCoro::Task<HttpAnswer> getImpl(Context context, QString path, bool logAnswer);
    QCoro::Task<HttpAnswer> sendFile(Context context, QString url, MultipartBody body, Upload upload, RequestAbort abort);
};

} // namespace ekyc
