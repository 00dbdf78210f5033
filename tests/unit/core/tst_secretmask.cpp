/*
 * Checks the masking of values before they reach the console. value hides any non-empty text as
 * ***. jsonMembersExcept leaves readable only the values at listed places, a place being the
 * member path with [] for list elements. apiJson applies the module's own fixed list to the bank's
 * bodies and the events, and also requires each shown value to have the shape expected there. url
 * masks query values, origin cuts an address down to scheme, host and port, and text that cannot
 * be parsed becomes a note giving only its length.
 */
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
        // Empty text stays empty instead of turning into ***.
        QCOMPARE(SecretMask::value(""), QString());
    }

    // Texts the module does not know member by member: only the places named stay readable.
    void jsonMembersExcept_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // Only kind one level inside object is listed, so the id and name beside it are masked,
        // while the number at statusCode prints.
        QTest::newRow("unknown members masked at any depth")
            << R"({"statusCode": 0, "object": {"id": "001099012345", "name": "NGUYỄN VĂN AN"}})"
            << R"({"statusCode": 0, "object": {"id": "***", "name": "***"}})";
        // A masked number or boolean becomes the string "***": the type changes, but the output
        // stays valid JSON.
        QTest::newRow("numbers and booleans too") << R"({"score": 0.98, "real": true, "statusCode": 7})"
                                                  << R"({"score": "***", "real": "***", "statusCode": 7})";
        // A listed place shows only a scalar; a list or an object found there is walked like an
        // unlisted member and masked throughout.
        QTest::newRow("a shown place holding a list shows none of it")
            << R"({"lines": ["Số 1", 2], "statusCode": ["PHẠM THỊ HỒNG NHUNG", 0]})"
            << R"({"lines": ["***", "***"], "statusCode": ["***", "***"]})";
        QTest::newRow("a shown place holding an object shows none of it")
            << R"({"statusCode": {"id": "079185004321", "statusCode": 0}})"
            << R"({"statusCode": {"id": "***", "statusCode": "***"}})";
        // Elements of a top-level list stand at the place [], so their statusCode is at
        // [].statusCode, not the listed statusCode, and is masked.
        QTest::newRow("a top-level list's elements stand at []")
            << R"([{"jwt": "1", "statusCode": 1}, {"jwt": "2"}])" << R"([{"jwt": "***", "statusCode": "***"}, {"jwt": "***"}])";
        // Only code inside the elements of items matches items[].code; the top-level code is
        // masked.
        QTest::newRow("a list's elements stand at their list's place")
            << R"({"items": [{"code": "A1", "name": "PHẠM THỊ HỒNG NHUNG"}, {"code": "B2"}], "code": "079185004321"})"
            << R"({"items": [{"code": "A1", "name": "***"}, {"code": "B2"}], "code": "***"})";
        // object.kind matches only that path, so kind deeper in object.object and kind at the top
        // are both masked.
        QTest::newRow("a place below the top, and nowhere else")
            << R"({"object": {"kind": "CCCD", "object": {"kind": "079185004321"}}, "kind": "0387654219"})"
            << R"({"object": {"kind": "CCCD", "object": {"kind": "***"}}, "kind": "***"})";
        QTest::newRow("a member name that passes for a place")
            << R"({"object.kind": "079185004321", "items[]": {"code": "0387654219"}, "o\u0062ject": {"kind": "A"}})"
            << R"({"***": "***", "***": {"code": "***"}, "o\u0062ject": {"kind": "A"}})";
        // An AsOrigin place prints only the scheme and host; the escaped slashes are decoded, and
        // the origin is written without escapes.
        QTest::newRow("a picture's address: its scheme and host only")
            << R"({"logo": "https:\/\/cdn.example\/kh\/0976543120\/logo.png?code=038190007766&type=TR%E1%BB%8ANH&hasBranch=true"})"
            << R"({"logo": "https://cdn.example"})";
        QTest::newRow("an address that is no text") << R"({"logo": 7, "statusCode": 0})" << R"({"logo": "***", "statusCode": 0})";
        // An address without a host gives no origin, so the whole value is masked.
        QTest::newRow("an address without a host") << R"({"logo": "http:0976543120"})" << R"({"logo": "***"})";
        // A reader keeps one of a name written twice; the console cannot know which.
        QTest::newRow("a member written twice")
            << R"({"statusCode": "038190007766", "statusCode": 0})" << R"({"statusCode": "***", "statusCode": "***"})";
        QTest::newRow("written twice, once with escapes")
            << R"({"statusCode": 0, "status\u0043ode": "0976543120"})" << R"({"statusCode": "***", "status\u0043ode": "***"})";
        // Duplicates are tracked inside each object at any depth, not only at the top.
        QTest::newRow("written twice below the top")
            << R"({"object": {"kind": "038190007766", "kind": "CCCD"}, "statusCode": 1})"
            << R"({"object": {"kind": "***", "kind": "***"}, "statusCode": 1})";
        // Both copies of a duplicated object are masked throughout, though either alone would show
        // its kind.
        QTest::newRow("an object written twice")
            << R"({"object": {"kind": "CCCD"}, "object": {"kind": "TRỊNH THỊ MAI ANH"}})"
            << R"({"object": {"kind": "***"}, "object": {"kind": "***"}})";
        // Duplicates count within one object only; the same code in two separate elements is no
        // duplicate and still prints.
        QTest::newRow("written twice in a list's element, not across elements")
            << R"({"items": [{"code": "A1", "code": "0976543120"}, {"code": "B2"}, {"code": "B2"}]})"
            << R"({"items": [{"code": "***", "code": "***"}, {"code": "B2"}, {"code": "B2"}]})";
        // null stays even in a duplicate, since it holds nothing; the other copy is masked.
        QTest::newRow("written twice, once null") << R"({"statusCode": null, "statusCode": 7})" << R"({"statusCode": null, "statusCode": "***"})";
        // null and the empty string pass through unchanged at any place.
        QTest::newRow("null and empty kept") << R"({"id": null, "name": ""})" << R"({"id": null, "name": ""})";
        QTest::newRow("a value without a member") << R"("0912345678")" << R"("***")";
        QTest::newRow("key written with escapes") << R"({"status\u0043ode": 3, "j\u0077t": "a.b.c"})"
                                                  << R"({"status\u0043ode": 3, "j\u0077t": "***"})";
        QTest::newRow("escaped quote inside") << "{\"jwt\":\"a\\\"b\", \"statusCode\": 1}" << "{\"jwt\":\"***\", \"statusCode\": 1}";
        // The scanner keeps track of strings, so the quoted statusCode inside note is text, and
        // the real key after it is the one shown.
        QTest::newRow("key text inside a string is no key")
            << "{\"note\": \"\\\"statusCode\\\": 1\", \"statusCode\" : \"y\"}" << "{\"note\": \"***\", \"statusCode\" : \"y\"}";
        // Matching is by whole name: a listed name with letters added in front or behind is
        // masked.
        QTest::newRow("names close to a shown one") << R"({"statusCodex": 1, "xstatusCode": 2})"
                                                    << R"({"statusCodex": "***", "xstatusCode": "***"})";
        // Length does not matter: 30,000 characters become the three of ***.
        QTest::newRow("a long value") << "{\"jwt\": \"" + QString(30000, u'a') + "\"}" << "{\"jwt\": \"***\"}";
        // What cannot be read cannot be masked: nothing of it is shown.
        QTest::newRow("not JSON") << "id=001099012345" << "(not shown: 15 characters that are not JSON)";
        QTest::newRow("unterminated") << "{\"jwt\": \"abc" << "(not shown: 12 characters that are not JSON)";
        QTest::newRow("HTML page") << "<html>jwt</html>" << "(not shown: 16 characters that are not JSON)";
        QTest::newRow("trailing text") << "{\"jwt\": \"a\"} x" << "(not shown: 14 characters that are not JSON)";
        QTest::newRow("bad escape") << "{\"jwt\": \"a\\q\"}" << "(not shown: 14 characters that are not JSON)";
        // The 64 brackets inside the top object make 65 levels, one past the limit, so all 147
        // characters are refused.
        QTest::newRow("nested too deep") << "{\"jwt\": \"a\", \"x\": " + QString(64, u'[') + QString(64, u']') + "}"
                                         << "(not shown: 147 characters that are not JSON)";
        // Empty text comes back empty, not as a note about non-JSON text.
        QTest::newRow("empty text") << "" << "";
    }
    void jsonMembersExcept()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        // AsIs prints the value unchanged; AsOrigin prints only its scheme and host, and its port
        // when it has one.
        const SecretMask::Shown shown{{"statusCode", SecretMask::Printed::AsIs},
                                      {"object.kind", SecretMask::Printed::AsIs},
                                      {"items[].code", SecretMask::Printed::AsIs},
                                      {"logo", SecretMask::Printed::AsOrigin}};
        QCOMPARE(SecretMask::jsonMembersExcept(text, shown), masked);
    }

    // The bank's bodies: the customer's personal data is masked as the secrets are; codes stay readable.
    void apiJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // partnerCode and channel are among apiJson's own shown places; phone and pid are not.
        QTest::newRow("step one")
            << R"({"partnerCode":"DEMO","phone":"0912345678","pid":"001099012345","channel":"SDK"})"
            << R"({"partnerCode":"DEMO","phone":"***","pid":"***","channel":"SDK"})";
        // The empty phoneT24 stays empty, while the filled phone fields are masked.
        QTest::newRow("first OTP answer")
            << R"({"data":{"jwt":"a.b.c","phoneInput":"0912345678","phoneDB":"0912345678","phoneT24":"","lastStep":"1-0"}})"
            << R"({"data":{"jwt":"***","phoneInput":"***","phoneDB":"***","phoneT24":"","lastStep":"1-0"}})";
        QTest::newRow("lead record")
            << R"({"status":"SUCCESS","data":{"fullName":"NGUYỄN VĂN AN","t24FullName":"NGUYEN VAN AN","nameInCard":"NGUYEN VAN AN",)"
               R"("dob":"01/01/1990","email":"an@example.com","residentialAddress":"Số 1 Phố Huế","residentialWard":"Phường Phúc Xá",)"
               R"("residentialWardCode":"00001","residentialProvince":"Hà Nội","residentialProvinceCode":"01","lastStepCode":"3-3"}})"
            << R"({"status":"SUCCESS","data":{"fullName":"***","t24FullName":"***","nameInCard":"***",)"
               R"("dob":"***","email":"***","residentialAddress":"***","residentialWard":"***",)"
               R"("residentialWardCode":"***","residentialProvince":"***","residentialProvinceCode":"***","lastStepCode":"3-3"}})";
        // cardRegister and receiveCardBranchCode print; the branch's name, the answer and the
        // delivery address are masked.
        QTest::newRow("step 4.2")
            << R"({"answerQuestion":"dog","cardRegister":"VISA_DEBIT","emailRegisterTavi":"an@example.com","receiveAtHomeDetail":"Số 1",)"
               R"("receiveAtHomeDistrict":"Quận Ba Đình","receiveAtHomeDistrictCode":"001","receiveCardBranchCode":"HN001",)"
               R"("receiveCardBranchName":"Chi nhánh Hà Nội","userNameRegisterTavi":"0912345678"})"
            << R"({"answerQuestion":"***","cardRegister":"VISA_DEBIT","emailRegisterTavi":"***","receiveAtHomeDetail":"***",)"
               R"("receiveAtHomeDistrict":"***","receiveAtHomeDistrictCode":"***","receiveCardBranchCode":"HN001",)"
               R"("receiveCardBranchName":"***","userNameRegisterTavi":"***"})";
        // Inside data, type shows CCCD, while the ID number, name, address and picture bytes are
        // masked.
        QTest::newRow("ID card front")
            << R"({"data":{"pid":"001099012345","name":"NGUYỄN VĂN AN","address":"Số 1 Phố Huế","home":"Hà Nội","croppedImage":"/9j/4AAQ","type":"CCCD"}})"
            << R"({"data":{"pid":"***","name":"***","address":"***","home":"***","croppedImage":"***","type":"CCCD"}})";
        // The envelope's code and requestId print only at the top level; inside data, code and
        // requestId are masked.
        QTest::newRow("ID card front, the rest of it")
            << R"({"status":"SUCCESS","code":"00","message":"Thành công","data":{"code":0,"doe":"01/01/2035","message":"",)"
               R"("nationality":"Việt Nam","sex":"Nam","type":"CCCD","requestId":"rq-7"}})"
            << R"({"status":"SUCCESS","code":"00","message":"***","data":{"code":"***","doe":"***","message":"",)"
               R"("nationality":"***","sex":"***","type":"CCCD","requestId":"***"}})";
        QTest::newRow("ID card back")
            << R"({"status":"SUCCESS","data":{"issueDate":"01/01/2021","issueLoc":"Cục Cảnh sát","type":"new_back"}})"
            << R"({"status":"SUCCESS","data":{"issueDate":"***","issueLoc":"***","type":"new_back"}})";
        // isEtb passes as the string false in a flag's shape; gender and uses are masked.
        QTest::newRow("the lead's gender")
            << R"({"data":{"isEtb":"false","gender":"M","uses":"SALARY"}})" << R"({"data":{"isEtb":"false","gender":"***","uses":"***"}})";
        // A boolean at an unlisted place is masked like any other value.
        QTest::newRow("step 4.1") << R"({"gender":"0","isUSCitizen":false,"residentialProvinceCode":"01","uses":"SALARY"})"
                                  << R"({"gender":"***","isUSCitizen":"***","residentialProvinceCode":"***","uses":"***"})";
        QTest::newRow("the result")
            << R"({"data":{"fullName":"NGUYỄN VĂN AN","kroUserName":"nguyenvanan","addressReceiveCard":"Số 1 Phố Huế","kroStatus":"SUCCESS"}})"
            << R"({"data":{"fullName":"***","kroUserName":"***","addressReceiveCard":"***","kroStatus":"SUCCESS"}})";
        // Account, card and customer numbers, and the digits a customer searches by (a birthday, a phone).
        QTest::newRow("the phone taken as the account number")
            << R"({"accountNumber":"0983217654","isPhone":true})" << R"({"accountNumber":"***","isPhone":true})";
        QTest::newRow("a search") << R"({"range":"3-6","suffix":"6868","isPhone":false})"
                                  << R"({"range":"3-6","suffix":"***","isPhone":false})";
        // All elements of data.vip6 share one place, so vipCode prints in each, while account and
        // fee are masked.
        QTest::newRow("the numbers offered")
            << R"({"status":"SUCCESS","data":{"vip6":[{"account":"686868","onlineFeeAmount":"0","vipCode":"V6"}]}})"
            << R"({"status":"SUCCESS","data":{"vip6":[{"account":"***","onlineFeeAmount":"***","vipCode":"V6"}]}})";
        // Here status sits inside data, not at the top, so even HOLD is masked.
        QTest::newRow("the number selected")
            << R"({"data":{"id":77,"accountNumber":"0983217654","status":"HOLD","alCode":"AL1"}})"
            << R"({"data":{"id":"***","accountNumber":"***","status":"***","alCode":"***"}})";
        QTest::newRow("the lead's numbers")
            << R"({"data":{"phone":"0983217654","accountNumber":"0983217654","companyCif":"C-1","lastStepCode":"4-2"}})"
            << R"({"data":{"phone":"***","accountNumber":"***","companyCif":"***","lastStepCode":"4-2"}})";
        // Status codes such as updateCifStatus print, while every number naming the customer or
        // her card is masked, even a card number already partly starred.
        QTest::newRow("the result's numbers")
            << R"({"data":{"cif":"10293847","accountNumber":"0983217654","debitCardNumber":"9704 **** **** 1234",)"
               R"("van":"VAN-77","accountNumberTransactionId":"TX-1","updateCifStatus":"SUCCESS"}})"
            << R"({"data":{"cif":"***","accountNumber":"***","debitCardNumber":"***",)"
               R"("van":"***","accountNumberTransactionId":"***","updateCifStatus":"SUCCESS"}})";
        // It fails closed: a member nobody listed, whatever its type, reads "***"; the names stay.
        QTest::newRow("a refusal") << R"({"status":"FAIL","code":"LEAD-04","message":"Mã OTP không chính xác","path":"/confirmOTP","requestId":"rq-2"})"
                                   << R"({"status":"FAIL","code":"LEAD-04","message":"***","path":"***","requestId":"rq-2"})";
        QTest::newRow("members nobody listed")
            << R"({"status":"SUCCESS","data":{"pidIssueDate":"01/01/2021","pidIssueLoc":"Cục Cảnh sát","introducer":"Trần Thị Bình","added":"x"}})"
            << R"({"status":"SUCCESS","data":{"pidIssueDate":"***","pidIssueLoc":"***","introducer":"***","added":"***"}})";
        QTest::newRow("odd types")
            << R"({"data":{"pidIssueDate":20210101,"pidIssueLoc":true,"introducer":["Trần Thị Bình",7,false],"daoCode":{"value":"19655","code":"00"}}})"
            << R"({"data":{"pidIssueDate":"***","pidIssueLoc":"***","introducer":["***","***","***"],"daoCode":{"value":"***","code":"***"}}})";
        // A shown place keeps only values of its own shape: status 1 and isEtb 1 pass, code true
        // and lastStep false do not, and null and empty pass everywhere.
        QTest::newRow("a shown place holding a number, a boolean, null or nothing")
            << R"({"status":1,"code":true,"requestId":null,"data":{"isEtb":1,"lastStep":false,"type":""}})"
            << R"({"status":1,"code":"***","requestId":null,"data":{"isEtb":1,"lastStep":"***","type":""}})";
        // A list at a shown place shows nothing, not even 3-3, which would pass on its own.
        QTest::newRow("a shown place holding a list")
            << R"({"status":["PHẠM THỊ HỒNG NHUNG","079185004321"],"code":"00","data":{"lastStep":["3-3",4]}})"
            << R"({"status":["***","***"],"code":"00","data":{"lastStep":["***","***"]}})";
        QTest::newRow("a shown place holding an object")
            << R"({"status":{"code":"079185004321"},"data":{"isEtb":{"name":"PHẠM THỊ HỒNG NHUNG"}}})"
            << R"({"status":{"code":"***"},"data":{"isEtb":{"name":"***"}}})";
        // Lists within lists extend the place to data[][], where nothing is shown, so even type is
        // masked.
        QTest::newRow("nested lists") << R"({"data":[[{"pid":"001099012345","type":"CCCD"}],[["0912345678"]],[]]})"
                                      << R"({"data":[[{"pid":"***","type":"***"}],[["***"]],[]]})";
        // The text breaks off inside a string, so none of it prints, only its length of 49.
        QTest::newRow("an answer cut short") << "{\"status\":\"SUCCESS\",\"data\":{\"pidIssueDate\":\"01/01"
                                             << "(not shown: 49 characters that are not JSON)";
        // Event pairs stand under dataArray[]; card_active is shown there, and gender is not.
        QTest::newRow("an event") << R"({"dataArray": [{"gender": "Male"},{"card_active": "Yes"}]})"
                                  << R"({"dataArray": [{"gender": "***"},{"card_active": "Yes"}]})";
        // Names inside an event's pairs match only places under dataArray[], so a pair named
        // status is masked, while the envelope's status at the top prints.
        QTest::newRow("an event's pair named like the envelope's")
            << R"({"dataArray": [{"status": "PHẠM THỊ HỒNG NHUNG"},{"code": "079185004321"}],"status":"x"})"
            << R"({"dataArray": [{"status": "***"},{"code": "***"}],"status":"x"})";
        // What prints is a code, never a text the bank wrote: its messages name its customer.
        QTest::newRow("a refusal naming the customer")
            << R"({"status":"FAIL","code":"LEAD-05","message":"Khách hàng PHẠM THỊ HỒNG NHUNG (CCCD 079185004321) đang có hồ sơ khác",)"
               R"("path":"/user-api/lead/079185004321","requestId":"rq-31"})"
            << R"({"status":"FAIL","code":"LEAD-05","message":"***","path":"***","requestId":"rq-31"})";
        QTest::newRow("the OTP's message")
            << R"({"status":"SUCCESS","code":"LEAD-01","message":"Mã OTP đã được gửi tới số điện thoại 0387654219","data":{"lastStep":"1-0"}})"
            << R"({"status":"SUCCESS","code":"LEAD-01","message":"***","data":{"lastStep":"1-0"}})";
        // The message is masked whoever wrote it; the empty path and requestId stay empty.
        QTest::newRow("a message in the module's own words too")
            << R"({"status": "FAIL", "path": "", "requestId": "", "message": "Không thể kết nối được máy chủ, vui lòng thử lại sau", "code": "TIMED_OUT"})"
            << R"({"status": "FAIL", "path": "", "requestId": "", "message": "***", "code": "TIMED_OUT"})";
        // A shown member written twice masks both copies, whether at the top or in data.
        QTest::newRow("the envelope's and the data's members written twice")
            << R"({"status":"038190007766","status":"SUCCESS","code":"00","data":{"lastStep":"0976543120","lastStep":"3-3","isEtb":true}})"
            << R"({"status":"***","status":"***","code":"00","data":{"lastStep":"***","lastStep":"***","isEtb":true}})";
        QTest::newRow("an event's pair written twice")
            << R"({"dataArray": [{"card_active": "Yes", "card_active": "TRỊNH THỊ MAI ANH"}]})"
            << R"({"dataArray": [{"card_active": "***", "card_active": "***"}]})";
        // Envelope places count only at the top; the same names inside data are masked.
        QTest::newRow("the envelope's members inside the data")
            << R"({"status":"SUCCESS","data":{"status":"PHẠM THỊ HỒNG NHUNG","code":"079185004321",)"
               R"("message":"Chúc mừng PHẠM THỊ HỒNG NHUNG đã mở tài khoản","requestId":"0387654219","path":"/x"}})"
            << R"({"status":"SUCCESS","data":{"status":"***","code":"***",)"
               R"("message":"***","requestId":"***","path":"***"}})";
        // Data places count only inside data; lastStep and kycStatus at the top are masked.
        QTest::newRow("a data member at the top")
            << R"({"lastStep":"0387654219","kycStatus":"079185004321","data":{"lastStep":"3-3"}})"
            << R"({"lastStep":"***","kycStatus":"***","data":{"lastStep":"3-3"}})";
        QTest::newRow("a member name that passes for a place")
            << R"({"data.lastStep":"079185004321","data":{"lastStep":"3-3"}})" << R"({"***":"***","data":{"lastStep":"3-3"}})";
        // A ward's code names the ward one to one; the branch is the bank's.
        QTest::newRow("the customer's addresses' codes, the branch's codes")
            << R"({"data":{"residentialWardCode":"26740","residentialDistrictCode":"761","currentWardCode":"26743",)"
               R"("currentProvinceCode":"79","receiveAtHomeWardsCode":"27001","receiveCardBranchCode":"HCM07",)"
               R"("receiveCardBranchProvinceCode":"79","receiveCardBranchDistrictCode":"760"}})"
            << R"({"data":{"residentialWardCode":"***","residentialDistrictCode":"***","currentWardCode":"***",)"
               R"("currentProvinceCode":"***","receiveAtHomeWardsCode":"***","receiveCardBranchCode":"HCM07",)"
               R"("receiveCardBranchProvinceCode":"79","receiveCardBranchDistrictCode":"760"}})";
    }
    void apiJson()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        // apiJson takes no list: its shown places and their shapes are fixed inside SecretMask.
        QCOMPARE(SecretMask::apiJson(text), masked);
    }

    // A place prints its value only in its own shape: a flag as true or false or one digit, a code as
    // a short machine word, a request id as a machine-made token; a bank that writes the customer's
    // data there (a request id made of her phone, her ID number in a flag) gets "***".
    void apiJsonShapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("a request id a machine made") << R"({"requestId":"rq-31","code":"00"})" << R"({"requestId":"rq-31","code":"00"})";
        QTest::newRow("a uuid") << R"({"requestId":"550e8400-e29b-41d4-a716-44665544a000"})"
                                << R"({"requestId":"550e8400-e29b-41d4-a716-44665544a000"})";
        QTest::newRow("a request id made of her phone") << R"({"requestId":"0965432871"})" << R"({"requestId":"***"})";
        QTest::newRow("her phone with dots") << R"({"requestId":"0965.432.871"})" << R"({"requestId":"***"})";
        // The whole value is judged, so a machine-like prefix does not let the phone digits behind
        // it through.
        QTest::newRow("her phone behind a prefix") << R"({"requestId":"rq-0965432871"})" << R"({"requestId":"***"})";
        // requestId must be a string; a number there is masked, though a whole number passes at
        // status.
        QTest::newRow("a request id as a number") << R"({"requestId":965432871})" << R"({"requestId":"***"})";
        QTest::newRow("a request id holding her name, ID, phone, street, e-mail, account and card")
            << R"({"requestId":"TRỊNH THỊ MAI ANH|038190007766|0976543120|Số 5 Hàng Bài|mai.anh@example.com|0983217654|9704 1234 5678 9012"})"
            << R"({"requestId":"***"})";
        QTest::newRow("a request id with a blank") << R"({"requestId":"rq 31"})" << R"({"requestId":"***"})";
        // Flags pass as JSON booleans, as the strings true or false in any case, or as one digit.
        QTest::newRow("flags") << R"({"isPhone":true,"hasBranch":"false","data":{"isEtb":"true","showData":0,"isQEXEmailExist":"FALSE"}})"
                               << R"({"isPhone":true,"hasBranch":"false","data":{"isEtb":"true","showData":0,"isQEXEmailExist":"FALSE"}})";
        QTest::newRow("her ID number in a flag") << R"({"data":{"isEtb":"045192008812"}})" << R"({"data":{"isEtb":"***"}})";
        // 10 has two digits, so it fails a flag's shape; a list at a flag is walked and masked.
        QTest::newRow("a flag holding a number, a word, a list")
            << R"({"isPhone":45192008812,"data":{"showData":"yes please","isRegisterCard":10,"isEtb":["true"]}})"
            << R"({"isPhone":"***","data":{"showData":"***","isRegisterCard":"***","isEtb":["***"]}})";
        QTest::newRow("an event's yes and no, and her phone in one")
            << R"({"dataArray": [{"card_active": "Yes"},{"cus_type": "no"},{"IDC_issue": "0976543120"},{"account_length": "10"}]})"
            << R"({"dataArray": [{"card_active": "Yes"},{"cus_type": "no"},{"IDC_issue": "***"},{"account_length": "10"}]})";
        // channel keeps its slash as part of a code; wardCode is not a shown place, so even a
        // number there is masked.
        QTest::newRow("codes") << R"({"status":"SUCCESS","code":"LEAD-04","channel":"MOBILE_QEX/ios","data":{"lastStep":"3-3","wardCode":1}})"
                               << R"({"status":"SUCCESS","code":"LEAD-04","channel":"MOBILE_QEX/ios","data":{"lastStep":"3-3","wardCode":"***"}})";
        // Phone-length digits, words with diacritics and blanks, and dates all fail a code's
        // shape; 12345678 is too long a whole number, unlike 500 and -1 below.
        QTest::newRow("a code with her numbers, words or a date")
            << R"({"code":"0965432871","status":"ĐANG XỬ LÝ","data":{"lastStep":"01-01-1990","kycStatus":"PASS 038190007766","type":12345678}})"
            << R"({"code":"***","status":"***","data":{"lastStep":"***","kycStatus":"***","type":"***"}})";
        QTest::newRow("a code as a whole number or a boolean") << R"({"status":500,"code":-1,"data":{"lastStep":true}})"
                                                               << R"({"status":500,"code":-1,"data":{"lastStep":"***"}})";
        // 26 + 1 + 7 = 34 characters is too long for a code.
        QTest::newRow("a long code") << R"({"code":"ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEFG"})" << R"({"code":"***"})";
        QTest::newRow("escapes judged decoded") << R"({"requestId":"\u0030965432871","code":"\u004cEAD"})"
                                                << R"({"requestId":"***","code":"\u004cEAD"})";
    }
    void apiJsonShapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::apiJson(text), masked);
    }

    // A member name prints only when it reads as a name: a map keyed by her ID number or account
    // prints neither key.
    void namesThatAreNoNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // Keys that read as ID or account numbers are masked, and everything below them is masked
        // too, since it no longer stands at a known place.
        QTest::newRow("a map keyed by her ID number and account")
            << R"({"status":"SUCCESS","data":{"038190007766":{"name":"TRỊNH THỊ MAI ANH"},"0983217654":"HOLD"}})"
            << R"({"status":"SUCCESS","data":{"***":{"name":"***"},"***":"***"}})";
        QTest::newRow("keyed by her name, her e-mail, her phone after letters")
            << R"({"Trịnh Thị Mai Anh":1,"mai.anh@example.com":2,"kh0976543120":3})" << R"({"***":"***","***":"***","***":"***"})";
        QTest::newRow("a key written with escapes, judged decoded")
            << R"({"\u0030383190007766":"x","status\u0043ode":0})" << R"({"***":"***","status\u0043ode":"***"})";
        QTest::newRow("a key that would stand at a shown place") << R"({"data.lastStep":"3-3","items[]":[1]})"
                                                                 << R"({"***":"***","***":["***"]})";
        // All these keys read as names and print, the empty one included; values at unlisted
        // places are masked, but empty and null values stay.
        QTest::newRow("names") << R"({"vip15":[],"IDC_issue":"Yes","_id":"x","t24FullName":"","HHBName":null,"a-b":"y","":"z"})"
                               << R"({"vip15":[],"IDC_issue":"***","_id":"***","t24FullName":"","HHBName":null,"a-b":"***","":"***"})";
    }
    void namesThatAreNoNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::apiJson(text), masked);
    }

    // Every member of the bank's bodies and of the events (fixtures/wire-members.json): a value
    // prints only at a place the fixture lists as shown.
    void apiJsonWireMembers_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("shown");
        // QFINDTESTDATA looks for the fixture near the test source and binary; a missing file
        // fails here, before any row is added.
        QFile file(QFINDTESTDATA("fixtures/wire-members.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The list sits under the top-level member models; each element gives a model's name, a
        // sample body and its shown places.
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
        // The body is written compactly by Qt before masking, so the input is valid JSON, and any
        // parse error can only come from apiJson's output.
        const QString text = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        QJsonParseError error;
        const QJsonDocument masked = QJsonDocument::fromJson(SecretMask::apiJson(text).toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QStringList wrong;
        QStringList places;
        // The walk starts at an empty place so that top-level members get bare names, while where
        // starts at body to label failures.
        compareMasked(body, masked.object(), QString(), shown, QStringLiteral("body"), &wrong, &places);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        // Each shown place must occur in the body, so a misspelt place in the fixture cannot pass
        // by never being checked.
        for (const QString &place : shown)
            QVERIFY2(places.contains(place), qPrintable(place + QStringLiteral(" is not in the body")));
    }

    // A request's address: only the query's values are judged, by the body's members.
    void url_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("masked");
        const QString base = QStringLiteral("https://bank.example/user-api/");
        QTest::newRow("the referrer's code") << base + "lead-auth/private/api/daoInfo?daoNumber=19655"
                                             << base + "lead-auth/private/api/daoInfo?daoNumber=***";
        // The value is decoded before it is judged and is then replaced whole; its encoded
        // ampersand does not start a new pair.
        QTest::newRow("an encoded value, whole") << base + "daoInfo?daoNumber=1%26daoNumber%3D12345%23x"
                                                 << base + "daoInfo?daoNumber=***";
        QTest::newRow("a flag") << base + "static/province/find-all?hasBranch=true" << base + "static/province/find-all?hasBranch=true";
        // type prints in a query as in a body, since LegalIdFront has a code's shape.
        QTest::newRow("a document type") << "https://kro.example/rest/v1/services/parse?type=LegalIdFront"
                                         << "https://kro.example/rest/v1/services/parse?type=LegalIdFront";
        QTest::newRow("a token") << base + "contract?token=a.b.c" << base + "contract?token=***";
        // Each pair is judged on its own: hasBranch and type print, pid and phone do not.
        QTest::newRow("several") << base + "x?hasBranch=false&pid=001099012345&type=CCCD&phone=0912345678"
                                 << base + "x?hasBranch=false&pid=***&type=CCCD&phone=***";
        QTest::newRow("an empty value") << base + "daoInfo?daoNumber=" << base + "daoInfo?daoNumber=";
        // A part with no equals sign counts as a value and is masked.
        QTest::newRow("a value without a name") << base + "x?0912345678&type=CCCD" << base + "x?***&type=CCCD";
        // Names are judged decoded, has%42ranch being hasBranch, but are written back still
        // encoded.
        QTest::newRow("a name written encoded") << base + "x?has%42ranch=true&dao%4Eumber=19655"
                                                << base + "x?has%42ranch=true&dao%4Eumber=***";
        QTest::newRow("a second equals sign belongs to the value") << base + "x?daoNumber=1=2" << base + "x?daoNumber=***";
        // A name given twice masks both copies, as a duplicated member does in a body.
        QTest::newRow("a name given twice") << base + "x?hasBranch=true&type=CCCD&hasBranch=038190007766"
                                            << base + "x?hasBranch=***&type=CCCD&hasBranch=***";
        QTest::newRow("a name given twice, once encoded") << base + "x?type=CCCD&typ%65=0976543120"
                                                          << base + "x?type=***&typ%65=***";
        // LegalId%20Front decodes to text with a blank, which fails a code's shape, so it is
        // masked.
        QTest::newRow("her ID number in a flag") << base + "x?hasBranch=045192008812&type=LegalId%20Front"
                                                 << base + "x?hasBranch=***&type=***";
        // Names that begin with digits, encoded or not, are masked together with their values.
        QTest::newRow("a name that is no name") << base + "x?045192008812=1&type=CCCD&%30983217654=2"
                                                << base + "x?***=***&type=CCCD&***=***";
        QTest::newRow("no query") << base + "lead-auth/private/api/get-lead" << base + "lead-auth/private/api/get-lead";
        // A trailing ? with nothing after it is kept as it is.
        QTest::newRow("an empty query") << base + "get-lead?" << base + "get-lead?";
    }
    void url()
    {
        QFETCH(QString, url);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::url(url), masked);
    }

    // A picture's address, or a page script's: its path and query may carry the customer's data.
    void origin_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("printed");
        // Only the scheme and host remain; the path and the encoded query are dropped.
        QTest::newRow("the customer in its path and query")
            << "https://cdn.partner.vn/kh/0976543120/logo.png?code=038190007766&type=TR%E1%BB%8ANH%20TH%E1%BB%8A%20MAI%20ANH"
            << "https://cdn.partner.vn";
        // The user part, the path and the fragment are dropped; the non-default port stays.
        QTest::newRow("its port kept, its user and fragment not")
            << "http://0976543120:pw@127.0.0.1:8080/logo.png#038190007766" << "http://127.0.0.1:8080";
        // The brackets of an IPv6 host are kept, so the port after them still reads correctly.
        QTest::newRow("an IPv6 host") << "http://[::1]:8080/0976543120.png" << "http://[::1]:8080";
        QTest::newRow("no host") << "http:0976543120" << "***";
        // A data address has no host, so nothing of it prints.
        QTest::newRow("a data address") << "data:text/plain,0976543120" << "***";
        QTest::newRow("no address") << "0976543120" << "***";
        QTest::newRow("empty") << "" << "***";
    }
    void origin()
    {
        QFETCH(QString, address);
        QFETCH(QString, printed);
        QCOMPARE(SecretMask::origin(address), printed);
    }

private:
    // Walks the sent value and its masked form side by side; `place` is where a value stands
    // ("data.vip6[].vipCode"). Notes every place met.
    static void compareMasked(const QJsonValue &sent, const QJsonValue &printed, const QString &place,
                              const QStringList &shown, const QString &where, QStringList *wrong, QStringList *places)
    {
        if (sent.isObject()) {
            const QJsonObject object = sent.toObject();
            // QJsonObject keeps its keys sorted and holds one value per name, so this compares the
            // set of names, not their order.
            if (!printed.isObject() || printed.toObject().keys() != object.keys()) {
                *wrong << where + QStringLiteral(": the members changed");
                return;
            }
            for (auto it = object.begin(); it != object.end(); ++it) {
                // Builds places like data.vip6[].vipCode: members are joined by a dot, and list
                // elements add [].
                const QString member = place.isEmpty() ? it.key() : place + u'.' + it.key();
                *places << member;
                compareMasked(it.value(), printed[it.key()], member, shown, where + u'.' + it.key(), wrong, places);
            }
            return;
        }
        if (sent.isArray()) {
            const QJsonArray array = sent.toArray();
            if (!printed.isArray() || printed.toArray().size() != array.size()) {
                *wrong << where + QStringLiteral(": the list changed");
                return;
            }
            // Every element shares its list's place with [] appended, while where numbers each
            // element for the failure message.
            for (qsizetype i = 0; i < array.size(); ++i)
                compareMasked(array[i], printed[i], place + QStringLiteral("[]"), shown, where + QStringLiteral("[%1]").arg(i),
                              wrong, places);
            return;
        }
        // null and empty strings are expected back unchanged everywhere, whether their place is
        // shown or not.
        const bool nothingToHide = sent.isNull() || sent == QJsonValue(QString());
        // A shown place expects the sent value; every other place expects SecretMask::mask as a
        // string.
        const QJsonValue expected = nothingToHide || shown.contains(place) ? sent : QJsonValue(SecretMask::mask);
        if (printed != expected)
            *wrong << QStringLiteral("%1 prints %2").arg(where, QString::fromUtf8(QJsonDocument(QJsonArray{printed}).toJson(QJsonDocument::Compact)));
    }
};

QTEST_APPLESS_MAIN(TestSecretMask)
#include "tst_secretmask.moc"
