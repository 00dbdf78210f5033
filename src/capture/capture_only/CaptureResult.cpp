/*
 * Builds the JSON text handed to the host and checks back-office answers before they go into it.
 * Each builder fills the same four top-level members, with empty paths and null answers for the
 * parts that belong to another screen. Because ordered_json keeps insertion order, the member
 * order in the output follows the order written here. printable masks such a text for the console.
 */
#include "capture/capture_only/CaptureResult.h"

#include "api/ApiKROHelper.h"
#include "api/models/JsonReader.h"
#include "core/SecretMask.h"

namespace ekyc {

namespace {

// The parser callback gets the depth of each event; anything nested more than 64 levels rejects
// the whole body.
constexpr int maxAnswerDepth = 64;

std::string utf8(const QString &text)
{
    // toStdString yields UTF-8, which is what nlohmann::json expects in its strings.
    return text.toStdString();
}

CaptureResult::Json paths(const char *first, const QString &a, const char *second, const QString &b)
{
    // An empty QString becomes "" in the JSON, never null.
    return CaptureResult::Json{{first, utf8(a)}, {second, utf8(b)}};
}

CaptureResult::Json data(const CaptureResult::Json &front, const CaptureResult::Json &back,
                         const CaptureResult::Json &liveness)
{
    // A nullptr argument becomes JSON null for a side that is not part of this result.
    return CaptureResult::Json{{"front", front}, {"back", back}, {"liveness", liveness}};
}

QString text(const CaptureResult::Json &result)
{
    // dump() with no indent argument writes everything on one line with no spaces.
    return QString::fromStdString(result.dump());
}

} // namespace

CaptureResult::Json CaptureResult::parseAnswer(const QByteArray &body)
{
    const auto bounded = [](int depth, Json::parse_event_t, Json &) {
        if (depth > maxAnswerDepth)
            throw DecodeError("the answer nests too deep");
        return true;
    };
    // With exceptions off, bad syntax yields a discarded value instead of throwing; only the depth
    // callback's DecodeError propagates from here.
    Json value = Json::parse(body.cbegin(), body.cend(), bounded, false);
    if (value.is_discarded())
        throw DecodeError("the answer is not JSON text");
    // The parser keeps the last of two members of one name: the host would be handed a guess.
    if (SecretMask::namesAMemberTwice(QString::fromUtf8(body)))
        throw DecodeError("the answer names a member twice");
    return value;
}

QString CaptureResult::front(const QString &frontPath, const Json &frontAnswer)
{
    // For example, front("f.jpg", answer) gives
    // {"capture":{"front":"f.jpg","back":""},"liveness":{"video":"","image":""},"screen_id":"/capture_front_id","data":{"front":answer,"back":null,"liveness":null}}.
    return text(Json{
        {"capture", paths("front", frontPath, "back", QString())},
        {"liveness", paths("video", QString(), "image", QString())},
        {"screen_id", "/capture_front_id"},
        {"data", data(frontAnswer, nullptr, nullptr)},
    });
}

QString CaptureResult::back(const QString &frontPath, const QString &backPath, const Json &frontAnswer,
                            const Json &backAnswer)
{
    return text(Json{
        {"capture", paths("front", frontPath, "back", backPath)},
        {"liveness", paths("video", QString(), "image", QString())},
        {"screen_id", "/capture_back_id"},
        {"data", data(frontAnswer, backAnswer, nullptr)},
    });
}

QString CaptureResult::liveness(const QString &videoPath, const QString &imagePath, const Json &livenessAnswer)
{
    // Unlike front and back, this builder writes screen_id before liveness, so the output carries
    // that order.
    return text(Json{
        {"capture", paths("front", QString(), "back", QString())},
        {"screen_id", "/capture_liveness"},
        {"liveness", paths("video", videoPath, "image", imagePath)},
        {"data", data(nullptr, nullptr, livenessAnswer)},
    });
}

QString CaptureResult::printable(const QString &result)
{
    // The module's own: the pictures' paths and the screen.
    SecretMask::Shown shown{{QStringLiteral("capture.front"), SecretMask::Printed::AsIs},
                            {QStringLiteral("capture.back"), SecretMask::Printed::AsIs},
                            {QStringLiteral("liveness.video"), SecretMask::Printed::AsIs},
                            {QStringLiteral("liveness.image"), SecretMask::Printed::AsIs},
                            {QStringLiteral("screen_id"), SecretMask::Printed::AsIs}};
    // For each answer, ApiKROHelper::statusShown decides which of its members the console prints
    // in clear.
    for (const char *answer : {"data.front", "data.back", "data.liveness"})
        shown.insert(ApiKROHelper::statusShown(QLatin1String(answer)));
    // Members not named in shown are masked by SecretMask.
    return SecretMask::jsonMembersExcept(result, shown);
}

} // namespace ekyc
