#pragma once

#include "api/ApiErrors.h"
#include "api/ApiHelper.h"
#include "api/models/JsonReader.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

namespace ekyc {

// What every step API does: send through a new ApiHelper; status 200 decodes into the model (an
// envelope "FAIL" included: the caller reads it); any other status, the time-out answer included,
// shows a normal toast and throws ApiException. Errors of ApiHelper pass through unchanged.
class StepApiCall
{
public:
    static const QString &failureText();

    template<typename Model>
    static QCoro::Task<Model> post(Context context, QString path, std::optional<QString> body)
    {
        // Built outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
        auto exchange = ApiHelper().post(context, path, body);
        const HttpAnswer answer = co_await std::move(exchange);
        co_return accept<Model>(context, answer);
    }

    template<typename Model>
    static QCoro::Task<Model> get(Context context, QString path)
    {
        // Built outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
        auto exchange = ApiHelper().get(context, path);
        const HttpAnswer answer = co_await std::move(exchange);
        co_return accept<Model>(context, answer);
    }

    template<typename Model>
    static QCoro::Task<Model> getNoLog(Context context, QString path)
    {
        // Built outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
        auto exchange = ApiHelper().getNoLog(context, path);
        const HttpAnswer answer = co_await std::move(exchange);
        co_return accept<Model>(context, answer);
    }

    template<typename Model>
    static Model accept(const Context &context, const HttpAnswer &answer)
    {
        if (answer.statusCode == 200)
            return Model::fromJson(JsonReader::parseObject(answer.body));
        fail(context);
    }

private:
    [[noreturn]] static void fail(const Context &context);
};

} // namespace ekyc
