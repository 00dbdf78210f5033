/*
 * Writes the search body as compact JSON, with keys range, suffix and isPhone in that order;
 * isPhone is a JSON boolean.
 */
#include "api/models/request/SearchSpecialAccountRequestModel.h"

#include "api/models/request/RequestJson.h"

namespace ekyc {

QString SearchSpecialAccountRequestModel::toJson() const
{
    using namespace requestjson;
    Object o = Object::object();
    o["range"] = text(range);
    o["suffix"] = text(suffix);
    o["isPhone"] = isPhone;
    return dump(o);
}

} // namespace ekyc
