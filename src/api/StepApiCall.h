#pragma once

#include "api/ApiErrors.h"
#include "api/ApiHelper.h"
#include "api/models/JsonReader.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

namespace ekyc {

// What every step API does: send through a new ApiHelper; status 200 decodes into the model (an
// envelope "FAIL" included: the caller reads it); any other status, the time-out answer included,
// throws ApiException, after a normal toast unless the client has told the customer already. A
// broken answer (a body that does not decode, a connection that ends without an answer) is a failed
// call the customer must hear of like a server error: the same toast and ApiException. Either way
// the customer hears of the failure once; whoever catches the ApiException adds nothing.
class StepApiCall
{
public:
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
        fail(context, answer.told);
    }

    template<typename Model>
    static QCoro::Task<Model> receive(Context context, QCoro::Task<HttpAnswer> exchange)
    {
        HttpAnswer answer;
        try {
            answer = co_await std::move(exchange);
        } catch (const DecodeError &error) {
            failBroken(context, error, false);
        } catch (const NetworkError &error) {
            failBroken(context, error, false);
        }
        try {
            co_return accept<Model>(context, answer);
        } catch (const DecodeError &error) {
            // A refusal the client has shown may still lack what the model needs.
            failBroken(context, error, answer.told);
        }
    }

    [[noreturn]] static void fail(const Context &context, bool told);
    // Prints the cause, then fails as for a server error.
    [[noreturn]] static void failBroken(const Context &context, const std::exception &cause, bool told);
};

} // namespace ekyc
