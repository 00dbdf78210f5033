/*
 * Sends the app's HTTP calls through HttpClient, with the base address and headers taken from the
 * app's configuration, its settings and the stored token. Each request and answer is logged with
 * secrets masked. An exchange that runs past its time limit becomes a made-up 408 answer with a
 * failure envelope. The customer is told of a failure through tell, which also marks the answer
 * told. Time limits live in two file-level values, shared by every call and changed through the
 * setters.
 */
#include "api/ApiHelper.h"

#include "api/ApiErrors.h"
#include "api/MultipartBody.h"
#include "api/models/JsonReader.h"
#include "api/models/response/BaseResponseModel.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/FailureText.h"
#include "core/SecretMask.h"
#include "core/Settings.h"
#include "core/ToastHelper.h"
#include "platform/Console.h"
#include "platform/Platform.h"

#include <QUrl>

#include <algorithm>

namespace ekyc {

namespace {

using namespace std::chrono_literals;

// Process-wide request time limit: read on each JSON or picture request and changed by
// setTimeLimit.
std::chrono::milliseconds currentTimeLimit = 60s;
// Upper bound applied to both kinds of upload time limit.
std::chrono::milliseconds uploadTimeLimitCap = ApiHelper::defaultUploadTimeLimit;

const QString postFailedText = QStringLiteral("Đã có lỗi xảy ra, vui lòng thử lại");
// The body has the server's envelope shape with status FAIL, so callers decode a timeout the same
// way as a failed call.
const QString timeoutBody = QStringLiteral(R"({"status": "FAIL", "path": "", "requestId": "", "message": ")")
    + timeoutMessageText() + QStringLiteral(R"(", "code": "TIMED_OUT"})");

// The customer hears of an answer once: the client's message marks it told. A page closed while
// its request ran, or a request nobody waits on, has nowhere to show it.
void tell(const Context &context, HttpAnswer &answer, const QString &message)
{
    // The answer is marked told even when no page is mounted to show the message.
    answer.told = true;
    if (context.mounted())
        ToastHelper::showError(context, message);
}

// Every answer's line: its HTTP status, and its body as far as the console may carry it.
void printAnswer(const HttpAnswer &answer)
{
    Console::print(QStringLiteral("API_RESPONSE: ") + answer.printed(SecretMask::apiJson));
}

void setContentType(HeaderMap &headers, const QString &value)
{
    // Replaces the value of every header named Content-Type, compared without regard to case; if
    // there is none, nothing is added.
    for (auto &[name, headerValue] : headers) {
        if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0)
            headerValue = value;
    }
}


// A failed call whose body is no envelope (a proxy's HTML error page) is still a failed call the
// customer must hear of: it decodes as an empty envelope. A 200 answer must decode.
BaseResponseModel decodeEnvelope(const HttpAnswer &answer)
{
    try {
        return BaseResponseModel::fromJson(JsonReader::parseObject(answer.body));
    } catch (const DecodeError &) {
        if (answer.statusCode == 200)
            throw;
        return {};
    }
}

} // namespace

QString ApiHelper::getUrl() const
{
    // Only the exact values dev and pilot choose the test or pilot address; a missing or other
    // value means production.
    const QString env = AppConfig::instance().env().value_or(QString());
    const Settings &settings = Settings::current();
    if (env == u"dev")
        return settings.baseUrlTest;
    if (env == u"pilot")
        return settings.baseUrlPilot;
    return settings.baseUrlProduction;
}

QString ApiHelper::getJWT() const
{
    return AppData::instance().getValue().value_or(QString());
}

QString ApiHelper::clientId()
{
    return Platform::isIOS() ? QStringLiteral("MOBILE_QEX/ios") : QStringLiteral("MOBILE_QEX/android");
}

HeaderMap ApiHelper::getHeader() const
{
    const AppConfig &config = AppConfig::instance();
    const QString token = getJWT();
    const std::pair<QString, QString> deviceType{QStringLiteral("deviceType"),
                                                 config.deviceType().value_or(QStringLiteral("MOBILE"))};
    HeaderMap headers{
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
        {QStringLiteral("clientId"), clientId()},
        {QStringLiteral("partnerCode"), config.partnerCode().value_or(QString())},
        {QStringLiteral("campaignCode"), config.campaignId().value_or(QString())},
    };
    // Without a token no Authorization header is sent; the remaining headers are the same, in a
    // different order.
    if (token.isEmpty()) {
        headers.append({QStringLiteral("lang"), QStringLiteral("vi")});
        headers.append({QStringLiteral("channel"), QStringLiteral("SDK")});
        headers.append(deviceType);
        return headers;
    }
    headers.append(deviceType);
    headers.append({QStringLiteral("lang"), QStringLiteral("vi")});
    headers.append({QStringLiteral("channel"), QStringLiteral("SDK")});
    headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token});
    return headers;
}

HeaderMap ApiHelper::getHeaderFileUPload() const
{
    HeaderMap headers = getHeader();
    setContentType(headers, QStringLiteral("multipart/form-data"));
    return headers;
}

QCoro::Task<HttpAnswer> ApiHelper::get(Context context, QString path)
{
    return getImpl(std::move(context), std::move(path), true);
}

QCoro::Task<HttpAnswer> ApiHelper::getNoLog(Context context, QString path)
{
    return getImpl(std::move(context), std::move(path), false);
}

QCoro::Task<HttpAnswer> ApiHelper::getImpl(Context context, QString path, bool logAnswer)
{
    const QString url = getUrl() + path;
    Console::print((logAnswer ? QStringLiteral("API_REQUEST: ") : QStringLiteral("API_REQUEST (no log): "))
                   + SecretMask::url(url));
    // Built outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    auto exchange = HttpClient::send({"GET", url, getHeader(), std::nullopt}, HttpClient::Deadline::WholeExchange,
                                     timeLimit());
    auto answer = co_await std::move(exchange);
    // An empty answer means the exchange ran out of time.
    if (!answer)
        co_return handleTimeout(context, url);
    // The province lists are long: their line gives the status only.
    if (logAnswer)
        printAnswer(*answer);
    else
        Console::print(QStringLiteral("API_RESPONSE (no log): ") + answer->printedStatus());
    const BaseResponseModel envelope = decodeEnvelope(*answer);
    // Only an envelope whose status is exactly FAIL has its message shown.
    if (showsMessageOf(envelope.status))
        tell(context, *answer, envelope.message);
    co_return *answer;
}

QCoro::Task<HttpAnswer> ApiHelper::post(Context context, QString path, std::optional<QString> body)
{
    const QString url = getUrl() + path;
    HeaderMap headers = getHeader();
    Console::print(QStringLiteral("API_REQUEST: ") + SecretMask::url(url));
    if (body) {
        Console::print(QStringLiteral("API_REQUEST: ") + SecretMask::apiJson(*body));
        setContentType(headers, QStringLiteral("application/json; charset=utf-8"));
    }
    auto exchange = HttpClient::send({"POST", url, headers, body ? body->toUtf8() : QByteArray()},
                                     HttpClient::Deadline::WholeExchange, timeLimit());
    auto answer = co_await std::move(exchange);
    if (!answer)
        co_return handleTimeout(context, url);
    printAnswer(*answer);
    // The envelope is decoded before anything is shown, so an unreadable 200 answer throws
    // DecodeError without a message. A non-200 answer gets the generic text rather than the
    // server's message.
    const BaseResponseModel envelope = decodeEnvelope(*answer);
    if (answer->statusCode != 200)
        tell(context, *answer, postFailedText);
    else if (showsMessageOf(envelope.status))
        tell(context, *answer, envelope.message);
    co_return *answer;
}

QCoro::Task<HttpAnswer> ApiHelper::upload(Context context, QString path, QString file, QString name, RequestAbort abort)
{
    // The upload name gets a .jpeg suffix.
    return sendFile(std::move(context), getUrl() + path,
                    MultipartBody::fromFile("file", name + QStringLiteral(".jpeg"), "file/jpeg", file), Upload::Picture,
                    std::move(abort));
}

QCoro::Task<HttpAnswer> ApiHelper::uploadVideo(Context context, QString file, RequestAbort abort)
{
    const bool ios = Platform::isIOS();
    // The file name and content type differ between iOS and other platforms, exactly as given
    // here.
    return sendFile(std::move(context), getUrl() + QStringLiteral("user-api/lead-auth/private/api/pid/liveness"),
                    MultipartBody::fromFile("file", ios ? QStringLiteral("livenss.mov") : QStringLiteral("liveness.mp4"),
                                            ios ? "file/video/quicktime" : "file/video/mp4", file),
                    Upload::Video, std::move(abort));
}

QCoro::Task<HttpAnswer> ApiHelper::sendFile(Context context, QString url, MultipartBody body, Upload upload,
                                            RequestAbort abort)
{
    HeaderMap headers = getHeaderFileUPload();
    setContentType(headers, QString::fromLatin1(body.contentType()));
    // Uses the AfterBodySent deadline, with a time limit chosen by upload kind and capped. The
    // answer body is not decoded; only a non-200 status is told.
    auto exchange = HttpClient::send({"POST", url, headers, body.bytes()}, HttpClient::Deadline::AfterBodySent,
                                     uploadTimeLimit(upload), std::move(abort));
    auto answer = co_await std::move(exchange);
    // A server that takes the file and never answers must not leave the customer waiting.
    if (!answer)
        co_return handleTimeout(context, url);
    printAnswer(*answer);
    if (answer->statusCode != 200)
        tell(context, *answer, generalFailureText());
    co_return *answer;
}

QCoro::Task<HttpAnswer> ApiHelper::getPicture(QString url)
{
    Console::print(QStringLiteral("API_REQUEST: ") + SecretMask::url(url));
    auto exchange = HttpClient::send({"GET", url, {}, std::nullopt}, HttpClient::Deadline::WholeExchange, timeLimit());
    auto answer = co_await std::move(exchange);
    if (!answer)
        co_return handleTimeout(unattended(), url);
    printAnswer(*answer);
    co_return *answer;
}

HttpAnswer ApiHelper::handleTimeout(const Context &context, const QString &url)
{
    Console::print(QStringLiteral("TIMED OUT REQUEST: ") + SecretMask::url(url));
    // The answer carries no headers; its body is the timeout envelope.
    HttpAnswer answer{408, {}, timeoutBody.toUtf8()};
    tell(context, answer, generalFailureText());
    return answer;
}

bool ApiHelper::showsMessageOf(const QString &envelopeStatus)
{
    return envelopeStatus == u"FAIL";
}

QString ApiHelper::cardImageUrl(const QString &fileName) const
{
    // Percent-encoding keeps characters such as & or a space in the name from breaking the query.
    return getUrl() + QStringLiteral("user-api/lead-auth/public/api/card/images?fileName=")
        + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

std::chrono::milliseconds ApiHelper::timeLimit()
{
    return currentTimeLimit;
}

void ApiHelper::setTimeLimit(std::chrono::milliseconds limit)
{
    currentTimeLimit = limit;
}

std::chrono::milliseconds ApiHelper::uploadTimeLimit(Upload upload)
{
    // Pictures use pictureUploadTimeLimit and videos use defaultUploadTimeLimit, each capped. For
    // example, with a 30 s cap and a 60 s own limit, 30 s applies.
    const std::chrono::milliseconds own = upload == Upload::Picture ? std::chrono::milliseconds(pictureUploadTimeLimit)
                                                                    : std::chrono::milliseconds(defaultUploadTimeLimit);
    return std::min(own, uploadTimeLimitCap);
}

void ApiHelper::setUploadTimeLimit(std::chrono::milliseconds limit)
{
    // Because uploadTimeLimit takes the minimum, a cap above an upload's own limit changes nothing
    // for that kind.
    uploadTimeLimitCap = limit;
}

} // namespace ekyc
