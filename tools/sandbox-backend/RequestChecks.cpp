/*
 * Decides whether a request matches what the mobile client must send, returning a Rejection with a
 * status and a reason, or nullopt. checkRequest sorts by route first. Back-office parse uploads,
 * the contract page and card images skip the API header checks. Every other route must carry the
 * client's id, language, channel and three named headers, plus a bearer token on private routes.
 * Then the request must hold one expected multipart part, or a JSON body whose member names and
 * types match a table. The checks run in a fixed order, and the first failure is the one reported.
 */
#include "RequestChecks.h"

#include "Scenario.h"

#include <cctype>
#include <map>
#include <vector>

namespace {

// Text must be a JSON string, Boolean a JSON boolean, and OptionalBoolean a boolean or null.
enum class Kind { Text, Boolean, OptionalBoolean };
using BodyKeys = std::vector<std::pair<std::string, Kind>>;

BodyKeys texts(std::initializer_list<const char *> names)
{
    BodyKeys keys;
    for (const char *name : names)
        keys.emplace_back(name, Kind::Text);
    return keys;
}

// Built once, on the first call, as a function-local static. Its keys are compared exactly with
// the route given to checkBody and takesJsonBody.
const std::map<std::string, BodyKeys> &jsonBodies()
{
    static const std::map<std::string, BodyKeys> bodies = [] {
        std::map<std::string, BodyKeys> b;
        const BodyKeys stepOne = texts({"phone", "pid", "channel", "partnerCode", "referralCode", "campaignId"});
        b["POST user-api/lead-auth/public/api/register"] = stepOne;
        b["POST user-api/lead-auth/public/api/update-phone"] = stepOne;
        // The public confirmOTP body also carries phone, pid, channel and the partner, referral
        // and campaign codes, while the private one carries only the session and the OTP.
        b["POST /user-api/lead-auth/public/api/confirmOTP"] =
            texts({"phone", "pid", "channel", "sessionToConfirmed", "otp", "partnerCode", "referralCode", "campaignId"});
        b["POST user-api/lead-auth/private/api/search/special-account"] = {
            {"range", Kind::Text}, {"suffix", Kind::Text}, {"isPhone", Kind::Boolean}};
        b["POST user-api/lead-auth/private/api/select/special-account"] = {
            {"accountNumber", Kind::Text}, {"isPhone", Kind::Boolean}};
        BodyKeys fourOne = texts({"gender", "residentialProvince", "residentialProvinceCode", "residentialDistrict",
                                  "residentialDistrictCode", "residentialWard", "residentialWardCode",
                                  "residentialAddress", "currentProvince", "currentDistrict", "currentWard",
                                  "currentProvinceCode", "currentDistrictCode", "currentWardCode", "currentAddress",
                                  "uses"});
        fourOne.emplace_back("isUSCitizen", Kind::Boolean);
        fourOne.emplace_back("isUseCurAddress", Kind::Boolean);
        b["POST user-api/lead-auth/private/api/additional/information"] = fourOne;
        BodyKeys fourTwo = texts({"answerQuestion", "cardRegister", "daoCode", "email", "emailRegisterTavi",
                                  "receiveAtHomeDetail", "receiveAtHomeDistrict", "receiveAtHomeDistrictCode",
                                  "receiveAtHomeProvince", "receiveAtHomeProvinceCode", "receiveAtHomeWards",
                                  "receiveAtHomeWardsCode", "receiveCardBranchCode", "secretQuestion",
                                  "userNameRegisterTavi", "receiveCardBranchAddress", "receiveCardBranchProvince",
                                  "receiveCardBranchProvinceCode", "receiveCardBranchDistrict",
                                  "receiveCardBranchDistrictCode", "receiveCardBranchName"});
        // These may be null, but checkBody still requires each of them to be present.
        for (const char *name : {"isReceiveAtHome", "isRegisterCard", "isRegisterCardVirtual"})
            fourTwo.emplace_back(name, Kind::OptionalBoolean);
        b["POST user-api/lead-auth/private/api/stepFourSubmit"] = fourTwo;
        b["POST /user-api/lead-auth/private/api/confirmOTP"] = texts({"sessionToConfirmed", "otp"});
        return b;
    }();
    return bodies;
}

const std::vector<std::string> bodilessPosts = {
    "POST user-api/lead-auth/private/api/registerOTP",
    "POST user-api/lead-auth/private/api/un-selected/special-account",
};

struct Part
{
    std::string field;
    std::string filename;
    std::string contentType;
};

bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::optional<Rejection> reject(std::string reason, int status = 400)
{
    return Rejection{status, std::move(reason)};
}

std::optional<Rejection> checkBody(const std::string &route, const httplib::Request &request, const nlohmann::json &body)
{
    const auto expectedKeys = jsonBodies().find(route);
    if (expectedKeys == jsonBodies().end())
        return std::nullopt;
    // The value must match exactly, so "application/json" without a charset, or any other
    // spelling, is rejected.
    if (request.get_header_value("Content-Type") != "application/json; charset=utf-8")
        return reject("Content-Type of a JSON body must be application/json; charset=utf-8");
    if (!body.is_object())
        return reject("the body is not a JSON object");
    // The member count is checked first. Since the listed names are distinct and a JSON object's
    // keys are unique, equal counts with every listed name present leave no room for an extra
    // member.
    if (body.size() != expectedKeys->second.size())
        return reject("the body has " + std::to_string(body.size()) + " members, expected "
                      + std::to_string(expectedKeys->second.size()));
    for (const auto &[name, kind] : expectedKeys->second) {
        if (!body.contains(name))
            return reject("the body lacks \"" + name + "\"");
        const nlohmann::json &value = body[name];
        const bool ok = kind == Kind::Text      ? value.is_string()
                        : kind == Kind::Boolean ? value.is_boolean()
                                                : (value.is_boolean() || value.is_null());
        if (!ok)
            return reject("\"" + name + "\" has the wrong type");
    }
    return std::nullopt;
}

std::optional<Rejection> checkParts(const httplib::Request &request, const std::vector<Part> &accepted)
{
    const std::string contentType = request.get_header_value("Content-Type");
    // A second Content-Type header fails even when both are the same. The boundary must be
    // announced but its value is not compared.
    if (request.get_header_value_count("Content-Type") != 1 || contentType.rfind("multipart/form-data; boundary=", 0) != 0)
        return reject("an upload needs one Content-Type multipart/form-data with a boundary, got \"" + contentType + "\"");
    if (request.files.size() != 1)
        return reject("an upload carries exactly one part, got " + std::to_string(request.files.size()));
    const httplib::MultipartFormData &part = request.files.begin()->second;
    // A part passes when its name, file name and type all equal one accepted entry. Only then is
    // it checked for being empty, so an empty file of an unexpected kind is reported as
    // unexpected.
    for (const Part &expected : accepted) {
        if (part.name == expected.field && part.filename == expected.filename && part.content_type == expected.contentType) {
            if (part.content.empty())
                return reject("the uploaded file is empty");
            return std::nullopt;
        }
    }
    return reject("unexpected part: name \"" + part.name + "\", file name \"" + part.filename + "\", type \""
                  + part.content_type + "\"");
}

std::optional<Rejection> checkBackOffice(const httplib::Request &request, const Scenario &scenario)
{
    // Wrong tokens give 401. Every other back-office failure gives the default 400.
    if (request.get_header_value("TokenKey") != scenario.backOfficeTokenKey()
        || request.get_header_value("x-csrf-token") != scenario.backOfficeCsrfToken())
        return reject("back-office tokens refused", 401);
    if (request.get_header_value("ChannelType") != "Web")
        return reject("ChannelType must be Web");
    const std::string type = request.get_param_value("type");
    if (type == "LegalIdFront")
        return checkParts(request, {{"image", "front.jpeg", "image/jpeg"}});
    if (type == "LegalIdBack")
        return checkParts(request, {{"image", "back.jpeg", "image/jpeg"}});
    if (type == "RegisterFaceId")
        return checkParts(request, {{"video", "livenss.mov", "file/mov"}, {"video", "liveness.mp4", "file/mp4"}});
    return reject("unknown document type \"" + type + "\"");
}

// Tests presence only. With a raw head, the search ignores case and includes the CRLF before the
// name, so a line "PartnerCode: x" matches while the same text inside another header's value does
// not. Without a raw head, the library's has_header decides.
bool hasHeader(const httplib::Request &request, const std::string &rawHead, const std::string &name)
{
    if (rawHead.empty())
        return request.has_header(name);
    std::string head = rawHead;
    std::string wanted = "\r\n" + name + ":";
    for (std::string *text : {&head, &wanted})
        for (char &c : *text)
            c = char(std::tolower((unsigned char)c));
    return head.find(wanted) != std::string::npos;
}

} // namespace

std::optional<Rejection> checkRequest(const std::string &route, const httplib::Request &request,
                                      const std::string &rawHead, const nlohmann::json &jsonBody,
                                      const Scenario &scenario)
{
    // endsWith accepts any prefix before the parse path.
    if (endsWith(route, "rest/v1/services/parse"))
        return checkBackOffice(request, scenario);
    // What a web view or an image loader fetches carries none of the API headers; the contract page
    // names its customer by the access token in its address.
    if (route == "GET contract") {
        if (request.get_param_value("token") != scenario.accessToken())
            return reject("access token refused", 401);
        return std::nullopt;
    }
    // Card images pass with no checks at all.
    if (route == "GET user-api/lead-auth/public/api/card/images")
        return std::nullopt;

    const std::string clientId = request.get_header_value("clientId");
    // Only these two exact values pass, and clientId also decides below which liveness file is
    // expected.
    if (clientId != "MOBILE_QEX/ios" && clientId != "MOBILE_QEX/android")
        return reject("unknown clientId \"" + clientId + "\"");
    if (request.get_header_value("lang") != "vi" || request.get_header_value("channel") != "SDK")
        return reject("lang must be vi and channel SDK");
    // These headers only have to be present, so an empty value passes.
    for (const char *name : {"partnerCode", "campaignCode", "deviceType"}) {
        if (!hasHeader(request, rawHead, name))
            return reject(std::string("header ") + name + " is missing");
    }
    // Any route containing "/private/" needs the scenario's access token as a bearer token.
    if (route.find("/private/") != std::string::npos
        && request.get_header_value("Authorization") != "Bearer " + scenario.accessToken())
        return reject("access token refused", 401);

    const bool ios = clientId == "MOBILE_QEX/ios";
    // endsWith matches both the public and the private forms of each upload route.
    if (endsWith(route, "api/pid/front"))
        return checkParts(request, {{"file", "front.jpeg", "file/jpeg"}});
    if (endsWith(route, "api/pid/back"))
        return checkParts(request, {{"file", "back.jpeg", "file/jpeg"}});
    if (endsWith(route, "api/pid/liveness"))
        return checkParts(request, {ios ? Part{"file", "livenss.mov", "file/video/quicktime"}
                                        : Part{"file", "liveness.mp4", "file/video/mp4"}});

    // A POST with an empty body still needs the plain "application/json" Content-Type, without a
    // charset.
    if (request.method == "POST" && request.body.empty()) {
        if (request.get_header_value("Content-Type") != "application/json")
            return reject("Content-Type must be application/json");
    }
    for (const std::string &bodiless : bodilessPosts) {
        if (route == bodiless && !request.body.empty())
            return reject("this request takes no body");
    }
    // A GET must also send the plain "application/json" Content-Type, even though it has no body.
    if (request.method == "GET" && request.get_header_value("Content-Type") != "application/json")
        return reject("Content-Type must be application/json");
    // For a route missing from the table, checkBody accepts any body.
    return checkBody(route, request, jsonBody);
}

// True only for routes whose body checkBody checks against the table.
bool takesJsonBody(const std::string &route)
{
    return jsonBodies().count(route) > 0;
}
