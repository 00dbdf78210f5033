/*
 * Checks that each request model's toJson() gives exactly an expected JSON text. Whole strings are
 * compared, so key order, string escaping and null output are all fixed by these rows. bodies_data
 * pairs each model's output with a literal, and bodies fetches and compares each pair.
 */
#include "api/models/request/FourPointOneRequestModel.h"
#include "api/models/request/FourPointTwoRequestModel.h"
#include "api/models/request/SearchSpecialAccountRequestModel.h"
#include "api/models/request/SelectSpecialAccountRequestModel.h"
#include "api/models/request/StepFourOTPConfirmRequestModel.h"
#include "api/models/request/StepOneConfirmOTPRequestModel.h"
#include "api/models/request/StepOneRequestModel.h"

#include <QTest>

using namespace ekyc;

class TestRequestModels final : public QObject
{
    Q_OBJECT

private slots:
    void bodies_data();
    void bodies();
};

void TestRequestModels::bodies_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected");

    // The comparison is of raw text, so a renamed, reordered or extra key fails the row, as does
    // any added whitespace.
    QTest::newRow("register")
        << StepOneRequestModel{"0912345678", "001099012345", "MOBILE_QEX/ios", "P1", "R1", "C1"}.toJson()
        << R"({"phone":"0912345678","pid":"001099012345","channel":"MOBILE_QEX/ios","partnerCode":"P1","referralCode":"R1","campaignId":"C1"})";
    // Empty strings are still written as "" keys rather than left out.
    QTest::newRow("first OTP")
        << StepOneConfirmOTPRequestModel{"09", "001", "MOBILE_QEX/android", "s-1", "123456", "", "", ""}.toJson()
        << R"({"phone":"09","pid":"001","channel":"MOBILE_QEX/android","sessionToConfirmed":"s-1","otp":"123456","partnerCode":"","referralCode":"","campaignId":""})";
    QTest::newRow("final OTP")
        << StepFourOTPConfirmRequestModel{"s-2", "654321"}.toJson()
        << R"({"sessionToConfirmed":"s-2","otp":"654321"})";
    QTest::newRow("search") << SearchSpecialAccountRequestModel{"13-15", "686868", false}.toJson()
                            << R"({"range":"13-15","suffix":"686868","isPhone":false})";
    QTest::newRow("select phone") << SelectSpecialAccountRequestModel{"0912345678", true}.toJson()
                                  << R"({"accountNumber":"0912345678","isPhone":true})";

    // The six current-address arguments go three names then three codes, and the output keeps that
    // grouping, unlike the residential block where each name is followed by its code. The embedded
    // quotes must come out escaped.
    FourPointOneRequestModel fourOne{"M", false, "Hà Nội", "01", "Ba Đình", "001", "Phúc Xá", "00001", "1 Phố \"Cũ\"",
                                     true, "HN", "BD", "PX", "01c", "001c", "00001c", "addr", "SAVING"};
    QTest::newRow("4.1: current names before codes, text escaped")
        << fourOne.toJson()
        << R"({"gender":"M","isUSCitizen":false,"residentialProvince":"Hà Nội","residentialProvinceCode":"01",)"
           R"("residentialDistrict":"Ba Đình","residentialDistrictCode":"001","residentialWard":"Phúc Xá",)"
           R"("residentialWardCode":"00001","residentialAddress":"1 Phố \"Cũ\"","isUseCurAddress":true,)"
           R"("currentProvince":"HN","currentDistrict":"BD","currentWard":"PX","currentProvinceCode":"01c",)"
           R"("currentDistrictCode":"001c","currentWardCode":"00001c","currentAddress":"addr","uses":"SAVING"})";

    // std::nullopt fills isRegisterCard, which must come out as JSON null. The output order does
    // not follow the argument order: secretQuestion, the 23rd argument, is written right after
    // receiveCardBranchCode, ahead of userNameRegisterTavi and the other branch fields.
    FourPointTwoRequestModel fourTwo{"ans", "VISA", "D1", "e@x", "t@x", true, std::nullopt, false,
                                     "det", "dis", "disC", "pro", "proC", "war", "warC",
                                     "bC", "bAddr", "bPro", "bProC", "bDis", "bDisC", "bName", "SQM", "user"};
    QTest::newRow("4.2: absent boolean is null, secret question after branch code")
        << fourTwo.toJson()
        << R"({"answerQuestion":"ans","cardRegister":"VISA","daoCode":"D1","email":"e@x","emailRegisterTavi":"t@x",)"
           R"("isReceiveAtHome":true,"isRegisterCard":null,"isRegisterCardVirtual":false,)"
           R"("receiveAtHomeDetail":"det","receiveAtHomeDistrict":"dis","receiveAtHomeDistrictCode":"disC",)"
           R"("receiveAtHomeProvince":"pro","receiveAtHomeProvinceCode":"proC","receiveAtHomeWards":"war",)"
           R"("receiveAtHomeWardsCode":"warC","receiveCardBranchCode":"bC","secretQuestion":"SQM",)"
           R"("userNameRegisterTavi":"user","receiveCardBranchAddress":"bAddr","receiveCardBranchProvince":"bPro",)"
           R"("receiveCardBranchProvinceCode":"bProC","receiveCardBranchDistrict":"bDis",)"
           R"("receiveCardBranchDistrictCode":"bDisC","receiveCardBranchName":"bName"})";

    // Emptying the other two optionals makes all three booleans null for the next row.
    fourTwo.isReceiveAtHome.reset();
    fourTwo.isRegisterCardVirtual.reset();
    // A backslash, a newline and control character 0x01 exercise escaping of text that needs it.
    fourTwo.answerQuestion = QStringLiteral("a\\b\n\x01");
    QTest::newRow("4.2: all three booleans absent, control characters escaped")
        << fourTwo.toJson().section(QStringLiteral(",\"receiveAtHomeDetail\""), 0, 0)
        << R"({"answerQuestion":"a\\b\n\u0001","cardRegister":"VISA","daoCode":"D1","email":"e@x","emailRegisterTavi":"t@x",)"
           R"("isReceiveAtHome":null,"isRegisterCard":null,"isRegisterCardVirtual":null)";
}

void TestRequestModels::bodies()
{
    QFETCH(QString, json);
    QFETCH(QString, expected);
    QCOMPARE(json, expected);
}

// No application object is created. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_APPLESS_MAIN(TestRequestModels)
#include "tst_requestmodels.moc"
