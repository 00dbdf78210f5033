#include "core/SecretMask.h"

#include <QtTest>

using namespace ekyc;

class TestSecretMask final : public QObject
{
    Q_OBJECT

private slots:
    void value()
    {
        QCOMPARE(SecretMask::value("abc"), QStringLiteral("***"));
        QCOMPARE(SecretMask::value(""), QString());
    }

    void jsonMembers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("string") << "{\"jwt\": \"a.b.c\", \"x\": \"y\"}" << "{\"jwt\": \"***\", \"x\": \"y\"}";
        QTest::newRow("escaped quote inside") << "{\"jwt\":\"a\\\"b\", \"x\": 1}" << "{\"jwt\":\"***\", \"x\": 1}";
        QTest::newRow("every occurrence") << "[{\"jwt\": \"1\"}, {\"jwt\": \"2\"}]" << "[{\"jwt\": \"***\"}, {\"jwt\": \"***\"}]";
        QTest::newRow("number") << "{\"otp\": 123456}" << "{\"otp\": \"***\"}";
        QTest::newRow("null kept") << "{\"jwt\": null}" << "{\"jwt\": null}";
        QTest::newRow("empty kept") << "{\"jwt\": \"\"}" << "{\"jwt\": \"\"}";
        QTest::newRow("key written with escapes") << "{\"j\\u0077t\": \"a.b.c\", \"\\u006ftp\": 1}" << "{\"j\\u0077t\": \"***\", \"\\u006ftp\": \"***\"}";
        QTest::newRow("nested members") << "{\"data\": {\"items\": [{\"jwt\": \"x\"}], \"jwt\": {\"a\": \"b\"}}}"
                                        << "{\"data\": {\"items\": [{\"jwt\": \"***\"}], \"jwt\": \"***\"}}";
        QTest::newRow("key text inside a string is no key")
            << "{\"note\": \"\\\"jwt\\\": \\\"x\\\"\", \"jwt\" : \"y\"}" << "{\"note\": \"\\\"jwt\\\": \\\"x\\\"\", \"jwt\" : \"***\"}";
        QTest::newRow("a long secret") << "{\"jwt\": \"" + QString(30000, u'a') + "\"}" << "{\"jwt\": \"***\"}";
        // What cannot be read cannot be masked: nothing of it is shown.
        QTest::newRow("unterminated") << "{\"jwt\": \"abc" << "(not shown: 12 characters that are not JSON)";
        QTest::newRow("HTML page") << "<html>jwt</html>" << "(not shown: 16 characters that are not JSON)";
        QTest::newRow("trailing text") << "{\"jwt\": \"a\"} x" << "(not shown: 14 characters that are not JSON)";
        QTest::newRow("bad escape") << "{\"jwt\": \"a\\q\"}" << "(not shown: 14 characters that are not JSON)";
        QTest::newRow("nested too deep") << "{\"jwt\": \"a\", \"x\": " + QString(64, u'[') + QString(64, u']') + "}"
                                         << "(not shown: 147 characters that are not JSON)";
        QTest::newRow("empty text") << "" << "";
        QTest::newRow("other keys untouched") << "{\"jwtx\": \"a\", \"xjwt\": \"b\"}" << "{\"jwtx\": \"a\", \"xjwt\": \"b\"}";
    }
    void jsonMembers()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::jsonMembers(text, {"jwt", "otp"}), masked);
    }

    // Texts the module does not know member by member: only the members named stay readable.
    void jsonMembersExcept_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("unknown members masked at any depth")
            << R"({"statusCode": 0, "object": {"id": "001099012345", "name": "NGUYỄN VĂN AN"}})"
            << R"({"statusCode": 0, "object": {"id": "***", "name": "***"}})";
        QTest::newRow("numbers and booleans too") << R"({"score": 0.98, "real": true, "statusCode": 7})"
                                                  << R"({"score": "***", "real": "***", "statusCode": 7})";
        QTest::newRow("a list's elements count as its member")
            << R"({"lines": ["Số 1", 2], "statusCode": [0, 1]})" << R"({"lines": ["***", "***"], "statusCode": [0, 1]})";
        QTest::newRow("an object under a shown member is judged member by member")
            << R"({"statusCode": {"id": "001099012345", "statusCode": 0}})"
            << R"({"statusCode": {"id": "***", "statusCode": 0}})";
        QTest::newRow("null and empty kept") << R"({"id": null, "name": ""})" << R"({"id": null, "name": ""})";
        QTest::newRow("a value without a member") << R"("0912345678")" << R"("***")";
        QTest::newRow("key written with escapes") << R"({"status\u0043ode": 3})" << R"({"status\u0043ode": 3})";
        QTest::newRow("not JSON") << "id=001099012345" << "(not shown: 15 characters that are not JSON)";
    }
    void jsonMembersExcept()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::jsonMembersExcept(text, {"statusCode"}), masked);
    }

    // The bank's bodies: the customer's personal data is masked as the secrets are; codes stay readable.
    void apiJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("step one")
            << R"({"partnerCode":"DEMO","phone":"0912345678","pid":"001099012345","channel":"SDK"})"
            << R"({"partnerCode":"DEMO","phone":"***","pid":"***","channel":"SDK"})";
        QTest::newRow("first OTP answer")
            << R"({"data":{"jwt":"a.b.c","phoneInput":"0912345678","phoneDB":"0912345678","phoneT24":"","lastStep":"1-0"}})"
            << R"({"data":{"jwt":"***","phoneInput":"***","phoneDB":"***","phoneT24":"","lastStep":"1-0"}})";
        QTest::newRow("lead record")
            << R"({"status":"SUCCESS","data":{"fullName":"NGUYỄN VĂN AN","t24FullName":"NGUYEN VAN AN","nameInCard":"NGUYEN VAN AN",)"
               R"("dob":"01/01/1990","email":"an@example.com","residentialAddress":"Số 1 Phố Huế","residentialWard":"Phường Phúc Xá",)"
               R"("residentialWardCode":"00001","residentialProvince":"Hà Nội","residentialProvinceCode":"01","lastStepCode":"3-3"}})"
            << R"({"status":"SUCCESS","data":{"fullName":"***","t24FullName":"***","nameInCard":"***",)"
               R"("dob":"***","email":"***","residentialAddress":"***","residentialWard":"***",)"
               R"("residentialWardCode":"00001","residentialProvince":"***","residentialProvinceCode":"01","lastStepCode":"3-3"}})";
        QTest::newRow("step 4.2")
            << R"({"answerQuestion":"dog","cardRegister":"VISA_DEBIT","emailRegisterTavi":"an@example.com","receiveAtHomeDetail":"Số 1",)"
               R"("receiveAtHomeDistrict":"Quận Ba Đình","receiveAtHomeDistrictCode":"001","receiveCardBranchCode":"HN001",)"
               R"("receiveCardBranchName":"Chi nhánh Hà Nội","userNameRegisterTavi":"0912345678"})"
            << R"({"answerQuestion":"***","cardRegister":"VISA_DEBIT","emailRegisterTavi":"***","receiveAtHomeDetail":"***",)"
               R"("receiveAtHomeDistrict":"***","receiveAtHomeDistrictCode":"001","receiveCardBranchCode":"HN001",)"
               R"("receiveCardBranchName":"Chi nhánh Hà Nội","userNameRegisterTavi":"***"})";
        QTest::newRow("ID card front")
            << R"({"data":{"pid":"001099012345","name":"NGUYỄN VĂN AN","address":"Số 1 Phố Huế","home":"Hà Nội","croppedImage":"/9j/4AAQ","type":"CCCD"}})"
            << R"({"data":{"pid":"***","name":"***","address":"***","home":"***","croppedImage":"***","type":"CCCD"}})";
        QTest::newRow("ID card front, the rest of it")
            << R"({"status":"SUCCESS","code":"00","message":"Thành công","data":{"code":0,"doe":"01/01/2035","message":"",)"
               R"("nationality":"Việt Nam","sex":"Nam","type":"CCCD","requestId":"rq-7"}})"
            << R"({"status":"SUCCESS","code":"00","message":"Thành công","data":{"code":0,"doe":"***","message":"",)"
               R"("nationality":"***","sex":"***","type":"CCCD","requestId":"rq-7"}})";
        QTest::newRow("ID card back")
            << R"({"status":"SUCCESS","data":{"issueDate":"01/01/2021","issueLoc":"Cục Cảnh sát","type":"new_back"}})"
            << R"({"status":"SUCCESS","data":{"issueDate":"***","issueLoc":"***","type":"new_back"}})";
        QTest::newRow("the lead's gender")
            << R"({"data":{"isEtb":"false","gender":"M","uses":"SALARY"}})" << R"({"data":{"isEtb":"false","gender":"***","uses":"SALARY"}})";
        QTest::newRow("step 4.1") << R"({"gender":"0","isUSCitizen":false,"residentialProvinceCode":"01","uses":"SALARY"})"
                                  << R"({"gender":"***","isUSCitizen":false,"residentialProvinceCode":"01","uses":"SALARY"})";
        QTest::newRow("the result")
            << R"({"data":{"fullName":"NGUYỄN VĂN AN","kroUserName":"nguyenvanan","addressReceiveCard":"Số 1 Phố Huế","kroStatus":"SUCCESS"}})"
            << R"({"data":{"fullName":"***","kroUserName":"***","addressReceiveCard":"***","kroStatus":"SUCCESS"}})";
        // Account, card and customer numbers, and the digits a customer searches by (a birthday, a phone).
        QTest::newRow("the phone taken as the account number")
            << R"({"accountNumber":"0983217654","isPhone":true})" << R"({"accountNumber":"***","isPhone":true})";
        QTest::newRow("a search") << R"({"range":"3-6","suffix":"6868","isPhone":false})"
                                  << R"({"range":"3-6","suffix":"***","isPhone":false})";
        QTest::newRow("the numbers offered")
            << R"({"status":"SUCCESS","data":{"vip6":[{"account":"686868","onlineFeeAmount":"0","vipCode":"V6"}]}})"
            << R"({"status":"SUCCESS","data":{"vip6":[{"account":"***","onlineFeeAmount":"0","vipCode":"V6"}]}})";
        QTest::newRow("the number selected")
            << R"({"data":{"id":77,"accountNumber":"0983217654","status":"HOLD","alCode":"AL1"}})"
            << R"({"data":{"id":77,"accountNumber":"***","status":"HOLD","alCode":"AL1"}})";
        QTest::newRow("the lead's numbers")
            << R"({"data":{"phone":"0983217654","accountNumber":"0983217654","companyCif":"C-1","lastStepCode":"4-2"}})"
            << R"({"data":{"phone":"***","accountNumber":"***","companyCif":"***","lastStepCode":"4-2"}})";
        QTest::newRow("the result's numbers")
            << R"({"data":{"cif":"10293847","accountNumber":"0983217654","debitCardNumber":"9704 **** **** 1234",)"
               R"("van":"VAN-77","accountNumberTransactionId":"TX-1","updateCifStatus":"SUCCESS"}})"
            << R"({"data":{"cif":"***","accountNumber":"***","debitCardNumber":"***",)"
               R"("van":"***","accountNumberTransactionId":"TX-1","updateCifStatus":"SUCCESS"}})";
    }
    void apiJson()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::apiJson(text), masked);
    }
};

QTEST_APPLESS_MAIN(TestSecretMask)
#include "tst_secretmask.moc"
