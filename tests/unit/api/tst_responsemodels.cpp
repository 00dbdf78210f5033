/*
 * Checks how response models decode JSON bodies: which types they accept, what defaults absent or
 * null keys take, and which bodies are rejected. outcome runs JsonReader::parseObject and
 * Model::fromJson and turns the model into a one-line summary, or into "FAIL" when DecodeError is
 * thrown, so success and rejection are compared with the same QCOMPARE. Each *_data slot supplies
 * a model name, a body and an expected line, and the matching slot picks the decoder and summary
 * by that name. mapsRoundTrip decodes complete bodies and writes them back through toJson(),
 * expecting the identical bytes.
 */
#include "api/models/JsonReader.h"
#include "api/models/response/BaseResponseModel.h"
#include "api/models/response/CaptureBackResponseModel.h"
#include "api/models/response/CaptureFrontResponseModel.h"
#include "api/models/response/CaptureLivenessResponseModel.h"
#include "api/models/response/CardInfoResponseModel.h"
#include "api/models/response/DAOResponseModel.h"
#include "api/models/response/LeadInfoResponseModel.h"
#include "api/models/response/LeadInfoResponseModel41.h"
#include "api/models/response/ProvinceResponseModel.h"
#include "api/models/response/SearchSpecialAccountResponseModel.h"
#include "api/models/response/SelectAccountResponseModel.h"
#include "api/models/response/StepOneConfirmOTPResponseModel.h"
#include "api/models/response/StepOneResponseModel.h"
#include "api/models/response/StepTwoUnSelectSpecialAccountResponseModal.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>
#include <map>

using namespace ekyc;

namespace {

// A successful summary always contains '|' separators, so even a status of "FAIL" (e.g.
// "FAIL||x||") never equals this bare marker.
const QString failed = QStringLiteral("FAIL");

// What a decoder made of a body, as one comparable line: the summary of the model, or "FAIL".
template<typename Model>
QString outcome(const QByteArray &body, const std::function<QString(const Model &)> &summary)
{
    // Only DecodeError is turned into "FAIL". The HTML, empty and non-UTF-8 rows expect "FAIL",
    // which shows that parse errors from parseObject are DecodeError too.
    try {
        return summary(Model::fromJson(JsonReader::parseObject(body)));
    } catch (const DecodeError &) {
        return failed;
    }
}

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
// An empty optional prints "unset", so an absent boolean can be told apart from false.
QString flag(std::optional<bool> value) { return value ? flag(*value) : QStringLiteral("unset"); }

// Empty fields leave adjacent separators, e.g. a body with none of the five keys gives "||||".
QString envelope(const BaseResponseModel &m)
{
    return QStringList{m.status, m.code, m.message, m.path, m.requestId}.join(u'|');
}

// The synthetic answer of a time-out, as the HTTP client makes it.
const QByteArray timeoutBody = QStringLiteral(
    R"({"status": "FAIL", "path": "", "requestId": "", "message": "Không thể kết nối được máy chủ, vui lòng thử lại sau", "code": "TIMED_OUT"})").toUtf8();
// path and requestId are empty in the time-out body, hence the two trailing separators.
const QString timeoutEnvelope = QStringLiteral("FAIL|TIMED_OUT|Không thể kết nối được máy chủ, vui lòng thử lại sau||");

} // namespace

class TestResponseModels final : public QObject
{
    Q_OBJECT

private slots:
    void envelope_data();
    void envelope();
    void stepOne_data();
    void stepOne();
    void capture_data();
    void capture();
    void lead_data();
    void lead();
    void provinceCardReferrer_data();
    void provinceCardReferrer();
    void specialAccount_data();
    void specialAccount();
    void mapsRoundTrip_data();
    void mapsRoundTrip();
};

void TestResponseModels::envelope_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all five, extra keys ignored")
        << QByteArray(R"({"status":"SUCCESS","code":"C","message":"m","path":"/p","requestId":"r","data":{"x":1}})")
        << "SUCCESS|C|m|/p|r";
    // null and a missing key both decode to an empty string.
    QTest::newRow("absent and null are empty") << QByteArray(R"({"status":null})") << "||||";
    // A wrong type on any envelope key fails the whole decode instead of yielding an empty field.
    QTest::newRow("number status") << QByteArray(R"({"status":1})") << failed;
    QTest::newRow("object message") << QByteArray(R"({"message":{}})") << failed;
    QTest::newRow("top level list") << QByteArray("[]") << failed;
    QTest::newRow("HTML") << QByteArray("<html><body>502 Bad Gateway</body></html>") << failed;
    QTest::newRow("empty body") << QByteArray() << failed;
    // The status bytes are not valid UTF-8, and the body is rejected.
    QTest::newRow("not UTF-8") << QByteArray("{\"status\":\"\xC3\x28\"}") << failed;
    QTest::newRow("time-out answer") << timeoutBody << timeoutEnvelope;
    // One odd character must not fail a whole answer.
    QTest::newRow("lone surrogate escape") << QByteArray("{\"status\":\"S\",\"message\":\"Tr\\ud800n\"}")
                                           << QStringLiteral("S||Tr\uFFFDn||");
    // The escaped high/low pair must combine into one character, not two replacement characters.
    QTest::newRow("surrogate pair") << QByteArray("{\"message\":\"\\ud83d\\ude00\"}") << QStringLiteral("||\U0001F600||");
}

void TestResponseModels::envelope()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    // Both models must give the same outcome on every row, so the release model decodes the
    // envelope exactly as the base model does.
    QCOMPARE(outcome<BaseResponseModel>(body, ::envelope), expected);
    QCOMPARE(outcome<StepTwoUnSelectSpecialAccountResponseModal>(body, ::envelope), expected);
}

void TestResponseModels::stepOne_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    const QString reg = QStringLiteral("register");
    // The summary shows status, code and message, then the eight data fields in order.
    QTest::newRow("register, full")
        << reg
        << QByteArray(R"({"status":"SUCCESS","code":"LEAD-09","message":"ok","data":{"jwt":"t","sessionToConfirmed":"s","phoneInput":"1","phoneDB":"2","phoneT24":"3","lastStep":"3-3","type":"SPECIAL","showData":true}})")
        << "SUCCESS|LEAD-09|ok / t|s|1|2|3|3-3|SPECIAL|true";
    // data with jwt null decodes every string to empty and showData to false.
    QTest::newRow("register, empty data defaults")
        << reg << QByteArray(R"({"status":"FAIL","code":"","message":"no","data":{"jwt":null}})")
        << "FAIL||no / |||||||false";
    // showData must be a JSON boolean; the text "true" is rejected.
    QTest::newRow("register, showData as text") << reg
        << QByteArray(R"({"status":"S","code":"","message":"","data":{"showData":"true"}})") << failed;
    // For this model data, message and status must be present and non-null, and data must be an
    // object (this row and the four below).
    QTest::newRow("register, no data") << reg << QByteArray(R"({"status":"S","code":"","message":""})") << failed;
    QTest::newRow("register, null data") << reg << QByteArray(R"({"status":"S","code":"","message":"","data":null})") << failed;
    QTest::newRow("register, no message") << reg << QByteArray(R"({"status":"S","code":"","data":{}})") << failed;
    QTest::newRow("register, null status") << reg << QByteArray(R"({"status":null,"code":"","message":"","data":{}})") << failed;
    QTest::newRow("register, data as list") << reg << QByteArray(R"({"status":"S","code":"","message":"","data":[]})") << failed;

    const QString otp = QStringLiteral("first OTP");
    // Only path is needed here: with no data, id is 0, every string is empty and showData is
    // false.
    QTest::newRow("first OTP, no data") << otp << QByteArray(R"({"path":""})") << "|||| / 0||||||||false";
    QTest::newRow("first OTP, full")
        << otp
        << QByteArray(R"({"status":"SUCCESS","code":"LEAD-05","message":"m","path":"/x","requestId":"r","data":{"id":12,"jwt":"t","phoneDB":"09","lastStep":"2-1","type":"NORMAL","showData":false}})")
        << "SUCCESS|LEAD-05|m|/x|r / 12|t|||09||2-1|NORMAL|false";
    // path must be present and not null for this model.
    QTest::newRow("first OTP, no path") << otp << QByteArray(R"({"status":"SUCCESS","data":{}})") << failed;
    QTest::newRow("first OTP, null path") << otp << QByteArray(R"({"path":null})") << failed;
    // id must be an integral number; even 12.0 is rejected, as is the text "12".
    QTest::newRow("first OTP, fractional id") << otp << QByteArray(R"({"path":"","data":{"id":12.5}})") << failed;
    QTest::newRow("first OTP, id written 12.0") << otp << QByteArray(R"({"path":"","data":{"id":12.0}})") << failed;
    QTest::newRow("first OTP, id as text") << otp << QByteArray(R"({"path":"","data":{"id":"12"}})") << failed;
    // This body breaks two rules, a numeric jwt and a missing path, and the row only shows that it
    // fails.
    QTest::newRow("first OTP, data error reported before path")
        << otp << QByteArray(R"({"data":{"jwt":1}})") << failed;
}

void TestResponseModels::stepOne()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    if (model == u"register") {
        QCOMPARE(outcome<StepOneResponseModel>(body, [](const StepOneResponseModel &m) {
                     const auto &d = m.data;
                     return QStringList{m.status, m.code, m.message}.join(u'|') + QStringLiteral(" / ")
                         + QStringList{d.jwt, d.sessionToConfirmed, d.phoneInput, d.phoneDB, d.phoneT24,
                                       d.lastStep, d.type, flag(d.showData)}.join(u'|');
                 }),
                 expected);
    } else {
        QCOMPARE(outcome<StepOneConfirmOTPResponseModel>(body, [](const StepOneConfirmOTPResponseModel &m) {
                     const auto &d = m.data;
                     return ::envelope(m) + QStringLiteral(" / ")
                         + QStringList{QString::number(d.id), d.jwt, d.sessionToConfirmed, d.phoneInput, d.phoneDB,
                                       d.phoneT24, d.lastStep, d.type, flag(d.showData)}.join(u'|');
                 }),
                 expected);
    }
}

void TestResponseModels::capture_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // code, residentialStreet and typeNew are decoded but left out of the summary.
    QTest::newRow("front, full")
        << "front"
        << QByteArray(R"({"status":"SUCCESS","data":{"pid":"001","name":"NGUYỄN VĂN A","dob":"01/01/1990","address":"HN","code":0,"doe":"01/01/2030","message":"ok","residentialStreet":"s","typeNew":"CCCD"}})")
        << "SUCCESS|||| / 001|NGUYỄN VĂN A|01/01/1990|01/01/2030|HN|ok";
    // Keys outside the summary are still type-checked; typeNew, checked in the row after next,
    // shows the check runs to the last key.
    QTest::newRow("front, code as text") << "front" << QByteArray(R"({"data":{"code":"0"}})") << failed;
    QTest::newRow("front, street as object") << "front" << QByteArray(R"({"data":{"residentialStreet":{}}})") << failed;
    QTest::newRow("front, last key checked") << "front" << QByteArray(R"({"data":{"typeNew":true}})") << failed;
    // With no data the front model still decodes, leaving every data field empty.
    QTest::newRow("front, no data") << "front" << QByteArray(R"({"status":"FAIL","message":"x"})") << "FAIL||x|| / |||||";
    // The synthetic time-out body decodes like any failed answer; " / |||||" is six empty data
    // fields.
    QTest::newRow("front, time-out answer") << "front" << timeoutBody << timeoutEnvelope + " / |||||";
    QTest::newRow("back, full")
        << "back" << QByteArray(R"({"data":{"issueDate":"2021","issueLoc":"Cục","type":"CCCD"}})") << "|||| / 2021|Cục|CCCD";
    QTest::newRow("back, time-out answer") << "back" << timeoutBody << timeoutEnvelope + " / ||";
    QTest::newRow("back, data as text") << "back" << QByteArray(R"({"data":"x"})") << failed;
    // Only the envelope is summarised, yet the next row shows that issueDate inside data is still
    // type-checked.
    QTest::newRow("liveness, any data") << "liveness" << QByteArray(R"({"status":"SUCCESS","data":{"issueDate":"d","x":1}})") << "SUCCESS||||";
    QTest::newRow("liveness, numeric issueDate") << "liveness" << QByteArray(R"({"data":{"issueDate":5}})") << failed;
    QTest::newRow("liveness, time-out answer") << "liveness" << timeoutBody << timeoutEnvelope;
}

void TestResponseModels::capture()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    if (model == u"front") {
        QCOMPARE(outcome<CaptureFrontResponseModel>(body, [](const CaptureFrontResponseModel &m) {
                     const auto &d = m.data;
                     return ::envelope(m) + QStringLiteral(" / ") + QStringList{d.pid, d.name, d.dob, d.doe, d.address, d.message}.join(u'|');
                 }),
                 expected);
    } else if (model == u"back") {
        QCOMPARE(outcome<CaptureBackResponseModel>(body, [](const CaptureBackResponseModel &m) {
                     return ::envelope(m) + QStringLiteral(" / ") + QStringList{m.data.issueDate, m.data.issueLoc, m.data.type}.join(u'|');
                 }),
                 expected);
    } else {
        QCOMPARE(outcome<CaptureLivenessResponseModel>(body, std::function<QString(const CaptureLivenessResponseModel &)>(
                                                                 [](const auto &m) { return ::envelope(m); })),
                 expected);
    }
}

void TestResponseModels::lead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // get-lead: isEtb, gender, residential province code, current ward, isUseCurAddress, uses
    QTest::newRow("get-lead, no data") << "41" << QByteArray(R"({"status":"SUCCESS"})") << "SUCCESS|||| / ||||true|";
    // A null data is taken as absent here, whereas the register model rejects it.
    QTest::newRow("get-lead, null data") << "41" << QByteArray(R"({"data":null})") << "|||| / ||||true|";
    QTest::newRow("get-lead, data as list") << "41" << QByteArray(R"({"data":[]})") << failed;
    // isEtb is kept as text, so "true" passes, while isUSCitizen must be a real boolean.
    QTest::newRow("get-lead, values")
        << "41"
        << QByteArray(R"({"data":{"id":7,"isEtb":"true","gender":"F","residentialProvinceCode":"01","currentWard":"W","isUSCitizen":false,"isUseCurAddress":false,"uses":"U"}})")
        << "|||| / true|F|01|W|false|U";
    // A null id is accepted.
    QTest::newRow("get-lead, null id") << "41" << QByteArray(R"({"data":{"id":null}})") << "|||| / ||||true|";
    QTest::newRow("get-lead, id as text") << "41" << QByteArray(R"({"data":{"id":"7"}})") << failed;
    QTest::newRow("get-lead, isUSCitizen as text") << "41" << QByteArray(R"({"data":{"isUSCitizen":"true"}})") << failed;
    QTest::newRow("get-lead, isEtb as boolean") << "41" << QByteArray(R"({"data":{"isEtb":true}})") << failed;

    // leadInfo: isRegisterCard, isRegisterCardVirtual, isReceiveAtHome, isUseCurAddress, secretQuestion,
    // isQEXUserNamelExist, phone, receiveCardBranchAddress
    QTest::newRow("leadInfo, no data") << "42" << QByteArray("{}") << "|||| / unset|unset|true|false|SQM|false||";
    QTest::newRow("leadInfo, booleans given")
        << "42"
        << QByteArray(R"({"data":{"isRegisterCard":false,"isRegisterCardVirtual":true,"isReceiveAtHome":false,"isUseCurAddress":true,"secretQuestion":"SQS","isQEXUserNamelExist":true,"phone":"09","receiveCardBranchAddress":"A"}})")
        << "|||| / false|true|false|true|SQS|true|09|A";
    // Nulls produce the same defaults as missing keys.
    QTest::newRow("leadInfo, nulls take defaults")
        << "42" << QByteArray(R"({"data":{"isRegisterCard":null,"isReceiveAtHome":null,"secretQuestion":null}})")
        << "|||| / unset|unset|true|false|SQM|false||";
    // In this model id must be text, the reverse of get-lead, where id must be a number.
    QTest::newRow("leadInfo, id as number") << "42" << QByteArray(R"({"data":{"id":7}})") << failed;
    QTest::newRow("leadInfo, id as text") << "42" << QByteArray(R"({"data":{"id":"7"}})") << "|||| / unset|unset|true|false|SQM|false||";
    QTest::newRow("leadInfo, isQEXEmailExist as boolean") << "42" << QByteArray(R"({"data":{"isQEXEmailExist":true}})") << failed;
    QTest::newRow("leadInfo, isRegisterCard as text") << "42" << QByteArray(R"({"data":{"isRegisterCard":"false"}})") << failed;
    // Keys the summary never shows are still checked by type, down to the last one.
    QTest::newRow("leadInfo, unkept gender checked") << "42" << QByteArray(R"({"data":{"gender":1}})") << failed;
    QTest::newRow("leadInfo, last key checked") << "42" << QByteArray(R"({"data":{"pidIssueLoc":[]}})") << failed;
}

void TestResponseModels::lead()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    if (model == u"41") {
        QCOMPARE(outcome<LeadInfoResponseModel41>(body, [](const LeadInfoResponseModel41 &m) {
                     const auto &d = m.data;
                     return ::envelope(m) + QStringLiteral(" / ")
                         + QStringList{d.isEtb, d.gender, d.residentialProvinceCode, d.currentWard,
                                       flag(d.isUseCurAddress), d.uses}.join(u'|');
                 }),
                 expected);
    } else {
        QCOMPARE(outcome<LeadInfoResponseModel>(body, [](const LeadInfoResponseModel &m) {
                     const auto &d = m.data;
                     return ::envelope(m) + QStringLiteral(" / ")
                         + QStringList{flag(d.isRegisterCard), flag(d.isRegisterCardVirtual), flag(d.isReceiveAtHome),
                                       flag(d.isUseCurAddress), d.secretQuestion, flag(d.isQEXUserNamelExist), d.phone,
                                       d.receiveCardBranchAddress}.join(u'|');
                 }),
                 expected);
    }
}

void TestResponseModels::provinceCardReferrer_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // A numeric path does not fail this decoder, and the summary shows only status, code and
    // message.
    QTest::newRow("province, no data") << "province" << QByteArray(R"({"status":"SUCCESS","path":1})") << "SUCCESS|| / ";
    QTest::newRow("province, null list") << "province" << QByteArray(R"({"data":{"provinceInfos":null}})") << "|| / ";
    // Worked result: a province prints as name(code)[branches]{districts}, and a district as
    // name<wards>[branches]. A null branchInfos and a missing list both give [] or {}.
    QTest::newRow("province, tree")
        << "province"
        << QByteArray(R"({"data":{"provinceInfos":[{"provinceName":"Hà Nội","provinceCode":"01","branchInfos":[{"branchName":"B1","branchCode":"b1"}],
           "districtsInfos":[{"districtName":"Ba Đình","wardsInfos":[{"wardName":"Phúc Xá","wardId":"9"}],"branchInfos":null},{"districtName":"Tây Hồ"}]},{"provinceName":"Huế"}]}})")
        << "|| / Hà Nội(01)[B1:b1]{Ba Đình<Phúc Xá#9>[],Tây Hồ<>[]};Huế()[]{}";
    // A list field given as an object fails, as does a non-object ward.
    QTest::newRow("province, branches as object") << "province" << QByteArray(R"({"data":{"provinceInfos":[{"branchInfos":{}}]}})") << failed;
    QTest::newRow("province, ward not an object") << "province" << QByteArray(R"({"data":{"provinceInfos":[{"districtsInfos":[{"wardsInfos":["x"]}]}]}})") << failed;
    QTest::newRow("province, data as list") << "province" << QByteArray(R"({"data":[]})") << failed;

    // Without a cards key the list is empty, so nothing follows " / ".
    QTest::newRow("card, no cards") << "card" << QByteArray(R"({"data":{}})") << "|||| / ";
    // description is kept as raw JSON, mixed types and all. A descriptionNew block whose title or
    // content has the wrong type, or is missing, gives empty parts (":") instead of failing.
    QTest::newRow("card, descriptions")
        << "card"
        << QByteArray(R"({"data":{"cards":[{"cardType":"VISA","title":"T","urlImg":"a b.png","description":["x",1],
           "descriptionNew":[{"title":"ok","content":["c1","c2"]},{"title":"bad","content":[1,2]},{"title":3,"content":["c"]},{}]}]}})")
        << R"(|||| / VISA|T|a b.png|["x",1]|ok:c1+c2,:,:,:)";
    // A missing description prints as [].
    QTest::newRow("card, no description") << "card" << QByteArray(R"({"data":{"cards":[{"cardType":"C"}]}})") << "|||| / C|||[]|";
    QTest::newRow("card, description not a list") << "card" << QByteArray(R"({"data":{"cards":[{"description":"x"}]}})") << failed;
    QTest::newRow("card, unkept subtitle checked") << "card" << QByteArray(R"({"data":{"cards":[{"subTitle":1}]}})") << failed;
    // A descriptionNew element that is not an object fails, unlike wrongly typed fields inside
    // one.
    QTest::newRow("card, descriptionNew element not an object") << "card" << QByteArray(R"({"data":{"cards":[{"descriptionNew":[1]}]}})") << failed;

    // Only the name is summarised; the next rows show that id must be a number and that other keys
    // are still type-checked.
    QTest::newRow("referrer, name") << "dao" << QByteArray(R"({"status":"SUCCESS","data":{"id":3,"name":"Trần B","HHCompany":"h"}})") << "SUCCESS|||| / Trần B";
    QTest::newRow("referrer, no name") << "dao" << QByteArray(R"({"data":{}})") << "|||| / ";
    QTest::newRow("referrer, id as text") << "dao" << QByteArray(R"({"data":{"id":"3"}})") << failed;
    QTest::newRow("referrer, capitalised key checked") << "dao" << QByteArray(R"({"data":{"LDCoCode":false}})") << failed;
}

void TestResponseModels::provinceCardReferrer()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    // Formats branches as [name:code,...]; an empty list gives [].
    const auto branches = [](const QList<BranchInfos> &list) {
        QStringList out;
        for (const auto &b : list)
            out << b.branchName + u':' + b.branchCode;
        return u'[' + out.join(u',') + u']';
    };
    if (model == u"province") {
        QCOMPARE(outcome<ProvinceResponseModel>(body, [&](const ProvinceResponseModel &m) {
                     QStringList provinces;
                     for (const auto &p : m.data.provinceInfos) {
                         QStringList districts;
                         for (const auto &d : p.districtsInfos) {
                             QStringList wards;
                             for (const auto &w : d.wardsInfos)
                                 wards << w.wardName + u'#' + w.wardId;
                             districts << d.districtName + u'<' + wards.join(u',') + u'>' + branches(d.branchInfos);
                         }
                         provinces << p.provinceName + u'(' + p.provinceCode + u')' + branches(p.branchInfos) + u'{'
                                 + districts.join(u',') + u'}';
                     }
                     return QStringList{m.status, m.code, m.message}.join(u'|') + QStringLiteral(" / ") + provinces.join(u';');
                 }),
                 expected);
    } else if (model == u"card") {
        QCOMPARE(outcome<CardInfoResponseModel>(body, [](const CardInfoResponseModel &m) {
                     QStringList cards;
                     for (const auto &c : m.data.lstCard) {
                         QStringList blocks;
                         for (const auto &b : c.descriptionNew)
                             blocks << b.title + u':' + b.content.join(u'+');
                         cards << QStringList{c.cardType, c.title, c.urlImg,
                                              QString::fromUtf8(QJsonDocument(c.description).toJson(QJsonDocument::Compact)),
                                              blocks.join(u',')}.join(u'|');
                     }
                     return ::envelope(m) + QStringLiteral(" / ") + cards.join(u';');
                 }),
                 expected);
    } else {
        QCOMPARE(outcome<DAOResponseModel>(body, [](const DAOResponseModel &m) { return ::envelope(m) + QStringLiteral(" / ") + m.data.name; }),
                 expected);
    }
}

void TestResponseModels::specialAccount_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // The search decoder needs all five envelope keys present and non-null (see the rows further
    // down), so most bodies start with them.
    const QByteArray envelopeKeys = R"("status":"SUCCESS","code":"","message":"","path":"","requestId":"")";
    // Worked result: "7:" groups the vip7 items, and each item prints account=online/offline@vat.
    // The second item lacks fees, so they print empty and vatAmount defaults to 0.
    QTest::newRow("search, only vip7")
        << "search"
        << QByteArray("{" + envelopeKeys + R"(,"data":{"vip7":[{"account":"1234567","onlineFeeAmount":"0","offlineFeeAmount":"500000","vatAmount":0.5},{"account":"7654321"}]}})")
        << "SUCCESS|||| / 7:1234567=0/500000@0.5,7654321=/@0";
    QTest::newRow("search, null and absent lists")
        << "search" << QByteArray("{" + envelopeKeys + R"(,"data":{"vip5":null}})") << "SUCCESS|||| / ";
    // Groups come out in ascending length order, not body order: vip15 appears first in the body
    // but 3 prints first. An empty item gives "=/@0", and a whole VAT of 10 prints as "10".
    QTest::newRow("search, empty item and whole VAT")
        << "search" << QByteArray("{" + envelopeKeys + R"(,"data":{"vip15":[{}],"vip3":[{"vatAmount":10}]}})")
        << "SUCCESS|||| / 3:=/@10;15:=/@0";
    QTest::newRow("search, no requestId") << "search" << QByteArray(R"({"status":"S","code":"","message":"","path":""})") << failed;
    QTest::newRow("search, null path") << "search" << QByteArray(R"({"status":"S","code":"","message":"","path":null,"requestId":""})") << failed;
    QTest::newRow("search, list as object") << "search" << QByteArray("{" + envelopeKeys + R"(,"data":{"vip9":{}}})") << failed;
    QTest::newRow("search, item not an object") << "search" << QByteArray("{" + envelopeKeys + R"(,"data":{"vip9":["1"]}})") << failed;
    // Fees must be text, while vatAmount is a number.
    QTest::newRow("search, fee as number") << "search" << QByteArray("{" + envelopeKeys + R"(,"data":{"vip9":[{"onlineFeeAmount":0}]}})") << failed;
    // The select decoder needs no requestId, and without data its id is 0.
    QTest::newRow("select, no data, no requestId") << "select" << QByteArray(R"({"status":"SUCCESS"})") << "SUCCESS|||| / 0|||||";
    QTest::newRow("select, data")
        << "select" << QByteArray(R"({"data":{"id":4,"accountNumber":"686868","status":"HOLD","alCode":"A"}})") << "|||| / 4|686868|HOLD|||A";
    QTest::newRow("select, id as text") << "select" << QByteArray(R"({"data":{"id":"4"}})") << failed;
}

void TestResponseModels::specialAccount()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    if (model == u"search") {
        QCOMPARE(outcome<SearchSpecialAccountResponseModel>(body, [](const SearchSpecialAccountResponseModel &m) {
                     QStringList groups;
                     // Lengths 3 through 15 are asked for in turn, and empty ones are skipped, so
                     // a null vip5 and absent lists leave nothing after " / ".
                     for (int length = 3; length <= 15; ++length) {
                         QStringList items;
                         for (const auto &i : m.data.byLength(length))
                             items << i.account + u'=' + i.onlineFeeAmount + u'/' + i.offlineFeeAmount + u'@'
                                     + QString::number(i.vatAmount);
                         if (!items.isEmpty())
                             groups << QString::number(length) + u':' + items.join(u',');
                     }
                     return ::envelope(m) + QStringLiteral(" / ") + groups.join(u';');
                 }),
                 expected);
    } else {
        QCOMPARE(outcome<SelectAccountResponseModel>(body, [](const SelectAccountResponseModel &m) {
                     const auto &d = m.data;
                     return ::envelope(m) + QStringLiteral(" / ")
                         + QStringList{QString::number(d.id), d.accountNumber, d.status, d.createdDate, d.updatedDate,
                                       d.alCode}.join(u'|');
                 }),
                 expected);
    }
}

namespace {

// A complete answer decoded and written back as its map: the same keys in the same order.
template<typename Model>
QByteArray roundTrip(const QByteArray &body)
{
    // dump() with no indent gives compact text, and comparing bytes fixes key order, number
    // formatting such as 5000.5, and non-ASCII text exactly.
    return QByteArray::fromStdString(Model::fromJson(JsonReader::parseObject(body)).toJson().dump());
}

// Keyed by the row's model name. DataItem and DescriptionNew are nested types decoded on their own
// here.
const std::map<QString, std::function<QByteArray(const QByteArray &)>> writers = {
    {"BaseResponseModel", roundTrip<BaseResponseModel>},
    {"StepTwoUnSelectSpecialAccountResponseModal", roundTrip<StepTwoUnSelectSpecialAccountResponseModal>},
    {"StepOneResponseModel", roundTrip<StepOneResponseModel>},
    {"StepOneConfirmOTPResponseModel", roundTrip<StepOneConfirmOTPResponseModel>},
    {"SelectAccountResponseModel", roundTrip<SelectAccountResponseModel>},
    {"SearchSpecialAccountResponseModel::DataItem", roundTrip<SearchSpecialAccountResponseModel::DataItem>},
    {"ProvinceResponseModel", roundTrip<ProvinceResponseModel>},
    {"DescriptionNew", roundTrip<DescriptionNew>},
};

} // namespace

void TestResponseModels::mapsRoundTrip_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("envelope") << "BaseResponseModel"
                              << QByteArray(R"({"status":"SUCCESS","code":"00","message":"Thành công","path":"/p","requestId":"r1"})");
    QTest::newRow("release") << "StepTwoUnSelectSpecialAccountResponseModal"
                             << QByteArray(R"({"status":"FAIL","code":"E","message":"m","path":"","requestId":""})");
    QTest::newRow("register") << "StepOneResponseModel"
                              << QByteArray(R"({"status":"SUCCESS","code":"LEAD-01","message":"","data":{"jwt":"","sessionToConfirmed":"s-1","phoneInput":"0912","phoneDB":"","phoneT24":"","lastStep":"","type":"NORMAL","showData":true}})");
    QTest::newRow("first OTP") << "StepOneConfirmOTPResponseModel"
                               << QByteArray(R"({"status":"SUCCESS","code":"00","message":"","path":"/c","requestId":"r","data":{"id":5,"jwt":"j","sessionToConfirmed":"","phoneInput":"","phoneDB":"0987","phoneT24":"","lastStep":"1-0","type":"NORMAL","showData":false}})");
    QTest::newRow("selection") << "SelectAccountResponseModel"
                               << QByteArray(R"({"status":"SUCCESS","code":"00","message":"","path":"","requestId":"","data":{"id":77,"accountNumber":"686868","status":"HOLD","createdDate":"2026-12-12","updatedDate":"","alCode":"AL"}})");
    // feeCurrency and vipCode never appear in the search summaries; the round trip shows they are
    // still kept.
    QTest::newRow("offer") << "SearchSpecialAccountResponseModel::DataItem"
                           << QByteArray(R"({"account":"999686868","onlineFeeAmount":"0","offlineFeeAmount":"50000","feeCurrency":"VND","vatAmount":5000.5,"vipCode":"V9"})");
    // Type and code fields for province, district, ward and branch are all expected back
    // unchanged.
    QTest::newRow("provinces") << "ProvinceResponseModel"
                               << QByteArray(R"({"status":"SUCCESS","code":"00","message":"","data":{"provinceInfos":[{"provinceName":"Hà Nội","provinceCode":"01","provinceType":"TP","districtsInfos":[{"districtName":"Ba Đình","districtCode":"001","districtType":"Q","wardsInfos":[{"wardName":"Phúc Xá","wardCode":"00001","wardType":"P","wardId":"1"}],"branchInfos":[{"branchName":"CN Ba Đình","branchCode":"HN03","branchType":"B","branchAddress":"Số 1"}]}],"branchInfos":[]}]}})");
    QTest::newRow("card description block") << "DescriptionNew"
                                            << QByteArray(R"({"title":"Hạn mức","content":["Rút tối đa 50.000.000 VND/ngày"]})");
}

void TestResponseModels::mapsRoundTrip()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, body);
    // at() throws for a name missing from writers, so a row naming an unknown model fails rather
    // than passing.
    QCOMPARE(writers.at(model)(body), body);
}

QTEST_APPLESS_MAIN(TestResponseModels)
#include "tst_responsemodels.moc"
