/*
 * Writes the selection body as compact JSON: accountNumber as text, then isPhone as a JSON
 * boolean.
 */
#include "api/models/request/SelectSpecialAccountRequestModel.h"

#include "api/models/request/RequestJson.h"

namespace ekyc {

QString SelectSpecialAccountRequestModel::toJson() const
{
    using namespace requestjson;
    Object o = Object::object();
    o["accountNumber"] = text(accountNumber);
    o["isPhone"] = isPhone;
    return dump(o);
}

} // namespace ekyc
