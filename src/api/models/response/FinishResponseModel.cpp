/*
 * Decodes the final confirmation answer and writes it back as compact JSON text. The dataKeys
 * table pairs each JSON key with its Data member. Data::fromJson and Data::toJsonString both walk
 * that table, so reading and writing share one key order, and a new member needs only one table
 * entry. FinishResponseModel::toJsonString builds the envelope object with objectText and puts the
 * data's text in it as a quoted string value.
 */
#include "api/models/response/FinishResponseModel.h"

#include "api/models/JsonReader.h"
#include "core/JsonText.h"

#include <utility>

namespace ekyc {

namespace {

using Data = FinishResponseModel::Data;

// Listed in the members' declaration order; this order is also the key order of toJsonString's
// output.
constexpr std::pair<const char *, QString Data::*> dataKeys[] = {
    {"code", &Data::code},
    {"message", &Data::message},
    {"status", &Data::status},
    {"cif", &Data::cif},
    {"accountNumber", &Data::accountNumber},
    {"debitCardNumber", &Data::debitCardNumber},
    {"kroUserName", &Data::kroUserName},
    {"kroReason", &Data::kroReason},
    {"fee", &Data::fee},
    {"registerFATCAStatus", &Data::registerFATCAStatus},
    {"updateCifStatus", &Data::updateCifStatus},
    {"kroStatus", &Data::kroStatus},
    {"van", &Data::van},
    {"holdStatus", &Data::holdStatus},
    {"timeOfHolding", &Data::timeOfHolding},
    {"accountNumberTransactionId", &Data::accountNumberTransactionId},
    {"sessionId", &Data::sessionId},
    {"fullName", &Data::fullName},
    {"cardName", &Data::cardName},
    {"addressBranch", &Data::addressBranch},
    {"addressReceiveCard", &Data::addressReceiveCard},
};

QString objectText(std::initializer_list<std::pair<QString, QString>> members)
{
    QString out = QStringLiteral("{");
    for (const auto &[key, value] : members) {
        // Only the opening brace gives size 1, so a comma goes before every member except the
        // first.
        if (out.size() > 1)
            out += u',';
        out += JsonText::quote(key) + u':' + JsonText::quote(value);
    }
    return out + u'}';
}

} // namespace

Data Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    Data d;
    // Assigns through the member pointer; for example, the "cif" entry fills d.cif.
    for (const auto &[key, member] : dataKeys)
        d.*member = r.text(key);
    return d;
}

QString Data::toJsonString() const
{
    QString out = QStringLiteral("{");
    for (const auto &[key, member] : dataKeys) {
        if (out.size() > 1)
            out += u',';
        out += JsonText::quote(QString::fromLatin1(key)) + u':' + JsonText::quote(this->*member);
    }
    return out + u'}';
}

FinishResponseModel FinishResponseModel::fromJson(const nlohmann::json &map)
{
    // The data goes first, so its error is the one reported when both parts are wrong.
    const JsonReader r(map);
    FinishResponseModel m;
    m.data = Data::fromJson(r.object("data"));
    // Unlike the card and lead answers, this envelope must carry "path".
    static_cast<BaseResponseModel &>(m) = readEnvelope(r, Required::Path);
    return m;
}

QString FinishResponseModel::toJsonString() const
{
    return objectText({{QStringLiteral("status"), status},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("message"), message},
                       {QStringLiteral("path"), path},
                       {QStringLiteral("requestId"), requestId},
                       {QStringLiteral("data"), data.toJsonString()}});
}

} // namespace ekyc
