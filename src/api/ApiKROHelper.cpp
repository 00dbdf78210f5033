/*
 * Sends capture files to the back-office parse service as one-part multipart POSTs and hands back
 * the raw answer. upload() and uploadVideo() each build the URL from the configured address, take
 * the header rows from getHeaderFileUPload(), read the file into a MultipartBody and pass both to
 * sendUpload(), which puts the body's boundary into the Content-Type row. Each exchange prints its
 * URL and its answer, the answer through printable(), which leaves only the statusCode and status
 * members in clear.
 */
#include "api/ApiKROHelper.h"

#include "api/MultipartBody.h"
#include "core/AppConfig.h"
#include "core/SecretMask.h"
#include "platform/Console.h"
#include "platform/Platform.h"


namespace ekyc {

namespace {


QCoro::Task<HttpAnswer> sendUpload(QString url, HeaderMap headers, MultipartBody body, RequestAbort abort)
{
    // The first header row is taken to be Content-Type, as getHeaderFileUPload() puts it; its bare
    // type is replaced by one that carries the boundary, so the rows passed in must not be empty.
    headers.first().second = QString::fromLatin1(body.contentType());
    // Without a limit the exchange ends with an answer, an error or the abort.
    // Built outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    auto exchange = HttpClient::send({"POST", url, headers, body.bytes()}, HttpClient::Deadline::None, {}, std::move(abort));
    // Dereferencing holds here: with Deadline::None no timer runs, so send() yields an answer or
    // throws, never nullopt.
    co_return *co_await std::move(exchange);
}

} // namespace

SecretMask::Shown ApiKROHelper::statusShown(const QString &at)
{
    // For example `at` = "data" gives "data.statusCode" and "data.status", while an empty `at`
    // gives the top-level names.
    const QString under = at.isEmpty() ? at : at + u'.';
    return {{under + QStringLiteral("statusCode"), SecretMask::Printed::Code},
            {under + QStringLiteral("status"), SecretMask::Printed::Code}};
}

QString ApiKROHelper::printable(const QString &answer)
{
    return SecretMask::jsonMembersExcept(answer, statusShown());
}

QString ApiKROHelper::getUrl() const
{
    // With no address configured the URL is the empty text, so the request goes to the bare path.
    return AppConfig::instance().kroUrl().value_or(QString());
}

HeaderMap ApiKROHelper::getHeaderFileUPload() const
{
    const AppConfig &config = AppConfig::instance();
    const QString tokenKey = config.kroTokenKey().value_or(QString());
    const QString csrfToken = config.kroXCsrfToken().value_or(QString());
    Console::print(QStringLiteral("=== TOKEN: ") + SecretMask::value(tokenKey));
    Console::print(QStringLiteral("=== xcsr: ") + SecretMask::value(csrfToken));
    return {
        {QStringLiteral("Content-Type"), QStringLiteral("multipart/form-data")},
        {QStringLiteral("TokenKey"), tokenKey},
        {QStringLiteral("x-csrf-token"), csrfToken},
        {QStringLiteral("ChannelType"), QStringLiteral("Web")},
    };
}

QCoro::Task<HttpAnswer> ApiKROHelper::upload(QString path, QString file, QString name, RequestAbort abort)
{
    const QString url = getUrl() + path;
    Console::print(QStringLiteral("url: ") + SecretMask::url(url));
    HeaderMap headers = getHeaderFileUPload();
    MultipartBody body = MultipartBody::fromFile("image", name + QStringLiteral(".jpeg"), "image/jpeg", file);
    Console::print(QStringLiteral("===API_REQUEST upload image: ") + SecretMask::url(url));
    auto exchange = sendUpload(url, std::move(headers), std::move(body), std::move(abort));
    const HttpAnswer answer = co_await std::move(exchange);
    Console::print(QStringLiteral("===API_RESPONSE: ") + answer.printed(printable));
    co_return answer;
}

QCoro::Task<HttpAnswer> ApiKROHelper::uploadVideo(QString file, RequestAbort abort)
{
    const QString url = getUrl() + QStringLiteral("rest/v1/services/parse?type=RegisterFaceId");
    HeaderMap headers = getHeaderFileUPload();
    const bool ios = Platform::isIOS();
    MultipartBody body = MultipartBody::fromFile("video", ios ? QStringLiteral("livenss.mov") : QStringLiteral("liveness.mp4"),
                                                 ios ? "file/mov" : "file/mp4", file);
    Console::print(QStringLiteral("===> API_REQUEST: ") + SecretMask::url(url));
    auto exchange = sendUpload(url, std::move(headers), std::move(body), std::move(abort));
    const HttpAnswer answer = co_await std::move(exchange);
    Console::print(QStringLiteral("===> API_RESPONSE: ") + answer.printed(printable));
    co_return answer;
}

} // namespace ekyc
