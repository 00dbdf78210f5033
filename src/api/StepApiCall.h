#pragma once

#include "api/ApiErrors.h"
#include "api/ApiHelper.h"
#include "api/models/JsonReader.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

namespace ekyc {

// What every step API does: send through a new ApiHelper; status 200 decodes into the model (an
// envelope "FAIL" included: the caller reads it); any other status, the time-out answer included,
// shows a normal toast and throws ApiException. A broken answer (a body that does not decode, a
// connection that ends without an answer) is a failed call the customer must hear of like a
// server error: the same toast and ApiException.
class StepApiCall
{
public:
    static const QString &failureText();

    template<typename Model>
    static QCoro::Task<Model> post(Context context, QString path, std::optional<QString> body)
    {
        auto exchange = ApiHelper().post(context, path, body);
        return receive<Model>(std::move(context), std::move(exchange));
    }

    template<typename Model>
    static QCoro::Task<Model> get(Context context, QString path)
    {
        auto exchange = ApiHelper().get(context, path);
        return receive<Model>(std::move(context), std::move(exchange));
    }

    template<typename Model>
    static QCoro::Task<Model> getNoLog(Context context, QString path)
    {
        auto exchange = ApiHelper().getNoLog(context, path);
        return receive<Model>(std::move(context), std::move(exchange));
    }

private:
    template<typename Model>
    static Model accept(const Context &context, const HttpAnswer &answer)
    {
        if (answer.statusCode == 200)
            return Model::fromJson(JsonReader::parseObject(answer.body));
        fail(context);
    }

    template<typename Model>
    static QCoro::Task<Model> receive(Context context, QCoro::Task<HttpAnswer> exchange)
    {
        try {
            const HttpAnswer answer = co_await std::move(exchange);
            co_return accept<Model>(context, answer);
        } catch (const DecodeError &error) {
            failBroken(context, error);
        } catch (const NetworkError &error) {
            failBroken(context, error);
        }
    }

    [[noreturn]] static void fail(const Context &context);
    // Prints the cause, then fails as for a server error.
    [[noreturn]] static void failBroken(const Context &context, const std::exception &cause);
};

} // namespace ekyc
