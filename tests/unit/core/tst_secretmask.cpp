#include "core/SecretMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
        QTest::newRow("every element of a list of objects")
            << R"([{"jwt": "1", "statusCode": 1}, {"jwt": "2"}])" << R"([{"jwt": "***", "statusCode": 1}, {"jwt": "***"}])";
        QTest::newRow("an object under a shown member is judged member by member")
            << R"({"statusCode": {"id": "001099012345", "statusCode": 0}})"
            << R"({"statusCode": {"id": "***", "statusCode": 0}})";
        QTest::newRow("null and empty kept") << R"({"id": null, "name": ""})" << R"({"id": null, "name": ""})";
        QTest::newRow("a value without a member") << R"("0912345678")" << R"("***")";
        QTest::newRow("key written with escapes") << R"({"status\u0043ode": 3, "j\u0077t": "a.b.c"})"
                                                  << R"({"status\u0043ode": 3, "j\u0077t": "***"})";
        QTest::newRow("escaped quote inside") << "{\"jwt\":\"a\\\"b\", \"statusCode\": 1}" << "{\"jwt\":\"***\", \"statusCode\": 1}";
        QTest::newRow("key text inside a string is no key")
            << "{\"note\": \"\\\"statusCode\\\": 1\", \"statusCode\" : \"y\"}" << "{\"note\": \"***\", \"statusCode\" : \"y\"}";
        QTest::newRow("names close to a shown one") << R"({"statusCodex": 1, "xstatusCode": 2})"
                                                    << R"({"statusCodex": "***", "xstatusCode": "***"})";
        QTest::newRow("a long value") << "{\"jwt\": \"" + QString(30000, u'a') + "\"}" << "{\"jwt\": \"***\"}";
        // What cannot be read cannot be masked: nothing of it is shown.
        QTest::newRow("not JSON") << "id=001099012345" << "(not shown: 15 characters that are not JSON)";
        QTest::newRow("unterminated") << "{\"jwt\": \"abc" << "(not shown: 12 characters that are not JSON)";
        QTest::newRow("HTML page") << "<html>jwt</html>" << "(not shown: 16 characters that are not JSON)";
        QTest::newRow("trailing text") << "{\"jwt\": \"a\"} x" << "(not shown: 14 characters that are not JSON)";
        QTest::newRow("bad escape") << "{\"jwt\": \"a\\q\"}" << "(not shown: 14 characters that are not JSON)";
        QTest::newRow("nested too deep") << "{\"jwt\": \"a\", \"x\": " + QString(64, u'[') + QString(64, u']') + "}"
                                         << "(not shown: 147 characters that are not JSON)";
        QTest::newRow("empty text") << "" << "";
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
               R"("receiveCardBranchName":"***","userNameRegisterTavi":"***"})";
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
            << R"({"data":{"isEtb":"false","gender":"M","uses":"SALARY"}})" << R"({"data":{"isEtb":"false","gender":"***","uses":"***"}})";
        QTest::newRow("step 4.1") << R"({"gender":"0","isUSCitizen":false,"residentialProvinceCode":"01","uses":"SALARY"})"
                                  << R"({"gender":"***","isUSCitizen":"***","residentialProvinceCode":"01","uses":"***"})";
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
            << R"({"status":"SUCCESS","data":{"vip6":[{"account":"***","onlineFeeAmount":"***","vipCode":"V6"}]}})";
        QTest::newRow("the number selected")
            << R"({"data":{"id":77,"accountNumber":"0983217654","status":"HOLD","alCode":"AL1"}})"
            << R"({"data":{"id":"***","accountNumber":"***","status":"HOLD","alCode":"***"}})";
        QTest::newRow("the lead's numbers")
            << R"({"data":{"phone":"0983217654","accountNumber":"0983217654","companyCif":"C-1","lastStepCode":"4-2"}})"
            << R"({"data":{"phone":"***","accountNumber":"***","companyCif":"***","lastStepCode":"4-2"}})";
        QTest::newRow("the result's numbers")
            << R"({"data":{"cif":"10293847","accountNumber":"0983217654","debitCardNumber":"9704 **** **** 1234",)"
               R"("van":"VAN-77","accountNumberTransactionId":"TX-1","updateCifStatus":"SUCCESS"}})"
            << R"({"data":{"cif":"***","accountNumber":"***","debitCardNumber":"***",)"
               R"("van":"***","accountNumberTransactionId":"***","updateCifStatus":"SUCCESS"}})";
        // It fails closed: a member nobody listed, whatever its type, reads "***"; the names stay.
        QTest::newRow("a refusal") << R"({"status":"FAIL","code":"LEAD-04","message":"Mã OTP không chính xác","path":"/confirmOTP","requestId":"rq-2"})"
                                   << R"({"status":"FAIL","code":"LEAD-04","message":"Mã OTP không chính xác","path":"/confirmOTP","requestId":"rq-2"})";
        QTest::newRow("members nobody listed")
            << R"({"status":"SUCCESS","data":{"pidIssueDate":"01/01/2021","pidIssueLoc":"Cục Cảnh sát","introducer":"Trần Thị Bình","added":"x"}})"
            << R"({"status":"SUCCESS","data":{"pidIssueDate":"***","pidIssueLoc":"***","introducer":"***","added":"***"}})";
        QTest::newRow("odd types")
            << R"({"data":{"pidIssueDate":20210101,"pidIssueLoc":true,"introducer":["Trần Thị Bình",7,false],"daoCode":{"value":"19655","code":"00"}}})"
            << R"({"data":{"pidIssueDate":"***","pidIssueLoc":"***","introducer":["***","***","***"],"daoCode":{"value":"***","code":"00"}}})";
        QTest::newRow("a shown member of an odd type") << R"({"isEtb":1,"lastStep":["3-3",4],"status":null,"code":""})"
                                                       << R"({"isEtb":1,"lastStep":["3-3",4],"status":null,"code":""})";
        QTest::newRow("an object under a shown member")
            << R"({"status":{"name":"NGUYỄN VĂN AN","code":"00"}})" << R"({"status":{"name":"***","code":"00"}})";
        QTest::newRow("nested lists") << R"({"data":[[{"pid":"001099012345","type":"CCCD"}],[["0912345678"]],[]]})"
                                      << R"({"data":[[{"pid":"***","type":"CCCD"}],[["***"]],[]]})";
        QTest::newRow("an answer cut short") << "{\"status\":\"SUCCESS\",\"data\":{\"pidIssueDate\":\"01/01"
                                             << "(not shown: 49 characters that are not JSON)";
        QTest::newRow("an event") << R"({"dataArray": [{"gender": "Male"},{"card_active": "Yes"}]})"
                                  << R"({"dataArray": [{"gender": "***"},{"card_active": "Yes"}]})";
    }
    void apiJson()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::apiJson(text), masked);
    }

    // Every member of the bank's bodies and of the events (fixtures/wire-members.json): a value
    // prints only under a member the fixture lists as shown.
    void apiJsonWireMembers_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("shown");
        QFile file(QFINDTESTDATA("fixtures/wire-members.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray models = QJsonDocument::fromJson(file.readAll()).object().value(u"models").toArray();
        QVERIFY(!models.isEmpty());
        for (const QJsonValue &model : models) {
            QStringList shown;
            for (const QJsonValue &name : model[u"shown"].toArray())
                shown << name.toString();
            QTest::newRow(qPrintable(model[u"model"].toString())) << model[u"body"].toObject() << shown;
        }
    }
    void apiJsonWireMembers()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, shown);
        const QString text = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        QJsonParseError error;
        const QJsonDocument masked = QJsonDocument::fromJson(SecretMask::apiJson(text).toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QStringList wrong;
        QStringList members;
        compareMasked(body, masked.object(), QString(), shown, QStringLiteral("body"), &wrong, &members);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        for (const QString &name : shown)
            QVERIFY2(members.contains(name), qPrintable(name + QStringLiteral(" is not in the body")));
    }

    // A request's address: only the query's values are judged, by the body's members.
    void url_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("masked");
        const QString base = QStringLiteral("https://bank.example/user-api/");
        QTest::newRow("the referrer's code") << base + "lead-auth/private/api/daoInfo?daoNumber=19655"
                                             << base + "lead-auth/private/api/daoInfo?daoNumber=***";
        QTest::newRow("an encoded value, whole") << base + "daoInfo?daoNumber=1%26daoNumber%3D12345%23x"
                                                 << base + "daoInfo?daoNumber=***";
        QTest::newRow("a flag") << base + "static/province/find-all?hasBranch=true" << base + "static/province/find-all?hasBranch=true";
        QTest::newRow("a document type") << "https://kro.example/rest/v1/services/parse?type=LegalIdFront"
                                         << "https://kro.example/rest/v1/services/parse?type=LegalIdFront";
        QTest::newRow("a token") << base + "contract?token=a.b.c" << base + "contract?token=***";
        QTest::newRow("several") << base + "x?hasBranch=false&pid=001099012345&type=CCCD&phone=0912345678"
                                 << base + "x?hasBranch=false&pid=***&type=CCCD&phone=***";
        QTest::newRow("an empty value") << base + "daoInfo?daoNumber=" << base + "daoInfo?daoNumber=";
        QTest::newRow("a value without a name") << base + "x?0912345678&type=CCCD" << base + "x?***&type=CCCD";
        QTest::newRow("a name written encoded") << base + "x?has%42ranch=true&dao%4Eumber=19655"
                                                << base + "x?has%42ranch=true&dao%4Eumber=***";
        QTest::newRow("a second equals sign belongs to the value") << base + "x?daoNumber=1=2" << base + "x?daoNumber=***";
        QTest::newRow("no query") << base + "lead-auth/private/api/get-lead" << base + "lead-auth/private/api/get-lead";
        QTest::newRow("an empty query") << base + "get-lead?" << base + "get-lead?";
    }
    void url()
    {
        QFETCH(QString, url);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::url(url), masked);
    }

private:
    // Walks the sent value and its masked form side by side; `member` is the member a value is
    // under (a list's elements count as its member's). Notes every member name met.
    static void compareMasked(const QJsonValue &sent, const QJsonValue &printed, const QString &member,
                              const QStringList &shown, const QString &where, QStringList *wrong, QStringList *members)
    {
        if (sent.isObject()) {
            const QJsonObject object = sent.toObject();
            if (!printed.isObject() || printed.toObject().keys() != object.keys()) {
                *wrong << where + QStringLiteral(": the members changed");
                return;
            }
            for (auto it = object.begin(); it != object.end(); ++it) {
                *members << it.key();
                compareMasked(it.value(), printed[it.key()], it.key(), shown, where + u'.' + it.key(), wrong, members);
            }
            return;
        }
        if (sent.isArray()) {
            const QJsonArray array = sent.toArray();
            if (!printed.isArray() || printed.toArray().size() != array.size()) {
                *wrong << where + QStringLiteral(": the list changed");
                return;
            }
            for (qsizetype i = 0; i < array.size(); ++i)
                compareMasked(array[i], printed[i], member, shown, where + QStringLiteral("[%1]").arg(i), wrong, members);
            return;
        }
        const bool nothingToHide = sent.isNull() || sent == QJsonValue(QString());
        const QJsonValue expected = nothingToHide || shown.contains(member) ? sent : QJsonValue(SecretMask::mask);
        if (printed != expected)
            *wrong << QStringLiteral("%1 prints %2").arg(where, QString::fromUtf8(QJsonDocument(QJsonArray{printed}).toJson(QJsonDocument::Compact)));
    }
};

QTEST_APPLESS_MAIN(TestSecretMask)
#include "tst_secretmask.moc"
