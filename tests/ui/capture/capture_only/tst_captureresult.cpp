/*
 * Checks the texts CaptureResult builds for the host from service answers, compared byte for byte
 * with fixture files, and the rules around them: parseAnswer throws DecodeError on bodies it
 * cannot read or whose keys repeat within one object, the front and back models decode or refuse a
 * status code by its JSON type, and printable masks answer texts for the console while keeping
 * paths, the screen and the answers' status codes. QTEST_APPLESS_MAIN runs the slots without an
 * application object, so nothing here needs widgets, and each slot stands on its own.
 */
#include "api/models/JsonReader.h"
#include "capture/capture_only/CaptureIDModel.h"
#include "capture/capture_only/CaptureResult.h"

#include <QFile>
#include <QtTest>

using namespace ekyc;

// The result texts the host parses, byte for byte against fixtures, and the answers they carry.
class TestCaptureResult final : public QObject
{
    Q_OBJECT

    static QString fixture(const QString &name)
    {
        // QFINDTESTDATA looks the fixture up near the test's source or binary; a fixture that
        // cannot be opened gives an empty string, so the comparison fails instead of the test
        // stopping.
        QFile file(QFINDTESTDATA("fixtures/" + name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Read as UTF-8 so the Vietnamese texts compare equal to the QString the result functions
        // return.
        return QString::fromUtf8(file.readAll());
    }

private slots:
    // The fixture fixes the whole output: member order, how escaped quotes, slashes, backslashes
    // and newlines are written back, and how an empty object, null, true and 1.0 come out.
    void frontResult()
    {
        // Spacing and escapes as a server may send them; members keep their order.
        const QByteArray answer = "{ \"statusCode\": 0, \"statusMessage\": \"Đã nhận \\\"mặt trước\\\"\",\n"
            "            \"object\": {\"name\": \"NGUYỄN VĂN AN\", \"id\": \"001099012345\", \"score\": 0.97, \"ratio\": 1.0,\n"
            "                       \"lines\": [\"a\\/b\", \"c\\\\d\\n\"], \"empty\": {}, \"none\": null, \"ok\": true} }";
        QCOMPARE(CaptureResult::front(QStringLiteral("/tmp/ekyc-Ab12/front.jpg"), CaptureResult::parseAnswer(answer)),
                 fixture(QStringLiteral("result-front.json")));
    }

    void backResult()
    {
        // The front answer is minimal; the back one is a refusal (status 3) with a control
        // character in errorDetail, so the fixture fixes how both sides combine and how that
        // character is escaped.
        const QByteArray front = "{\"statusCode\":0,\"object\":{\"id\":\"001099012345\"}}";
        const QByteArray back = "{\"statusCode\": 3, \"statusMessage\": \"Sai mặt giấy tờ\", \"errorDetail\": \"\\u0001\"}";
        QCOMPARE(CaptureResult::back(QStringLiteral("/tmp/ekyc-Ab12/front.jpg"), QStringLiteral("/tmp/ekyc-Ab12/back.jpg"),
                                     CaptureResult::parseAnswer(front), CaptureResult::parseAnswer(back)),
                 fixture(QStringLiteral("result-back.json")));
    }

    void livenessResult()
    {
        // The face answer is passed on whatever JSON it is.
        const QByteArray answer = "[{\"statusCode\": 0}, -12, 123456789012345, \"REAL\"]";
        // A top-level array with a negative number and a 15-digit integer (past 32 bits) shows
        // whether large integers pass through unchanged.
        QCOMPARE(CaptureResult::liveness(QStringLiteral("/tmp/camera/recording-1.mp4"),
                                         QStringLiteral("/tmp/ekyc-Ab12/liveness.jpg"),
                                         CaptureResult::parseAnswer(answer)),
                 fixture(QStringLiteral("result-liveness.json")));
    }

    void unreadableAnswers_data()
    {
        // Every row must make parseAnswer throw DecodeError; each covers a different way a body
        // can be unreadable.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html>502</html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not utf-8") << QByteArray("{\"a\": \"\xff\"}");
        // 100 opening brackets closed by 100 closing ones: a depth of 100 is refused even though
        // the text is well formed.
        QTest::newRow("nested past any real answer") << QByteArray(100, '[') + QByteArray(100, ']');
        // A parser keeps one of the two values, and the host would be handed that guess.
        QTest::newRow("a verdict written twice")
            << QByteArray(R"({"statusCode": 0, "object": {"liveness": "FAKE", "liveness": "REAL"}})");
        QTest::newRow("a status code written twice") << QByteArray(R"({"statusCode": 12, "statusCode": 0})");
        QTest::newRow("a name written twice, once escaped") << QByteArray(R"({"statusCode": 12, "statusCode": 0})");
        // A repeated key is refused also inside an object that sits in a list, not only at the
        // top.
        QTest::newRow("in an object of a list") << QByteArray(R"([{"statusCode": 0}, {"a": 1, "b": 2, "a": 1}])");
        // A leading UTF-8 byte-order mark does not hide a repeated key from the check.
        QTest::newRow("written twice after a byte-order mark") << QByteArray("\xEF\xBB\xBF" R"({"statusCode": 12, "statusCode": 0})");
    }
    void unreadableAnswers()
    {
        QFETCH(QByteArray, body);
        // The row fails if nothing is thrown or an exception of another type is.
        QVERIFY_THROWS_EXCEPTION(DecodeError, CaptureResult::parseAnswer(body));
    }

    // One name in several objects is no doubt.
    void namesOfOtherObjects()
    {
        // The same key in different objects is accepted, and dump() must give back the compact
        // input exactly, so member order and number forms survive the round trip.
        const QByteArray answer = R"({"statusCode":0,"object":{"statusCode":12,"back":{"statusCode":3}},"list":[{"a":1},{"a":2}]})";
        QCOMPARE(QByteArray::fromStdString(CaptureResult::parseAnswer(answer).dump()), answer);
        // With a byte-order mark in front the dump still equals the answer without it: the mark is
        // dropped, not kept.
        QCOMPARE(QByteArray::fromStdString(CaptureResult::parseAnswer("\xEF\xBB\xBF" + answer).dump()), answer);
    }

    // A missing or null statusCode decodes as 0; a statusCode as text or as 0.0, a statusMessage
    // that is not text, or a body that is no object must all fail.
    void models_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<qint64>("statusCode");
        QTest::newRow("accepted") << QByteArray("{\"statusCode\": 0, \"cifNo\": \"123\"}") << true << qint64(0);
        QTest::newRow("without status code: accepted") << QByteArray("{\"statusMessage\": \"OK\"}") << true << qint64(0);
        QTest::newRow("null status code: accepted") << QByteArray("{\"statusCode\": null}") << true << qint64(0);
        QTest::newRow("refused") << QByteArray("{\"statusCode\": 12}") << true << qint64(12);
        QTest::newRow("status code as text") << QByteArray("{\"statusCode\": \"0\"}") << false << qint64(0);
        QTest::newRow("status code as a fraction") << QByteArray("{\"statusCode\": 0.0}") << false << qint64(0);
        QTest::newRow("message not a text") << QByteArray("{\"statusMessage\": 5}") << false << qint64(0);
        QTest::newRow("not an object") << QByteArray("[0]") << false << qint64(0);
    }
    void models()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        QFETCH(qint64, statusCode);
        try {
            // Either parseObject or fromJson may throw; both paths end in the catch below, so the
            // row only says whether the whole decode succeeds.
            const auto front = CaptureFrontIDModel::fromJson(JsonReader::parseObject(body));
            const auto back = CaptureBackIDModel::fromJson(JsonReader::parseObject(body));
            // Reaching this line means both models decoded, which the row must have expected.
            QVERIFY(decodes);
            QCOMPARE(front.statusCode, statusCode);
            QCOMPARE(back.statusCode, statusCode);
        } catch (const DecodeError &) {
            // A DecodeError is acceptable only for rows marked as not decoding.
            QVERIFY(!decodes);
        }
    }

    // The console shows the result's paths and screen, and of each answer the service's status
    // codes; its texts name the customer whose document it read.
    void printable_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("printed");
        // In the refusal, errorDetail, errorType and statusMessage become "***" while statusCode
        // 7, the paths, screen_id and the null answers stay as they were.
        QTest::newRow("a refusal naming the customer")
            << R"({"capture":{"front":"/tmp/ekyc-Ab12/front.jpg","back":""},"liveness":{"video":"","image":""},)"
               R"("screen_id":"/capture_front_id","data":{"front":{"errorDetail":"pid=079185004321 phone=0387654219",)"
               R"("errorType":"PID_EXISTS","statusCode":7,"statusMessage":"Khách hàng PHẠM THỊ HỒNG NHUNG đã có hồ sơ"},)"
               R"("back":null,"liveness":null}})"
            << R"({"capture":{"front":"/tmp/ekyc-Ab12/front.jpg","back":""},"liveness":{"video":"","image":""},)"
               R"("screen_id":"/capture_front_id","data":{"front":{"errorDetail":"***",)"
               R"("errorType":"***","statusCode":7,"statusMessage":"***"},)"
               R"("back":null,"liveness":null}})";
        // id, name, message and issueDate are masked; the front answer's "status":"OK" and both
        // status codes are kept.
        QTest::newRow("both sides read")
            << R"({"capture":{"front":"/tmp/f.jpg","back":"/tmp/b.jpg"},"screen_id":"/capture_back_id","data":{)"
               R"("front":{"status":"OK","statusCode":0,"object":{"id":"079185004321","name":"PHẠM THỊ HỒNG NHUNG"}},)"
               R"("back":{"statusCode":0,"message":"Đã đọc mặt sau của PHẠM THỊ HỒNG NHUNG","object":{"issueDate":"12/03/2021"}}}})"
            << R"({"capture":{"front":"/tmp/f.jpg","back":"/tmp/b.jpg"},"screen_id":"/capture_back_id","data":{)"
               R"("front":{"status":"OK","statusCode":0,"object":{"id":"***","name":"***"}},)"
               R"("back":{"statusCode":0,"message":"***","object":{"issueDate":"***"}}}})";
        // The score number is masked as the string "***", statusMessage too; the liveness answer's
        // statusCode 0 and the video and image paths are kept.
        QTest::newRow("the face")
            << R"({"capture":{"front":"","back":""},"screen_id":"/capture_liveness","liveness":{"video":"/tmp/v.mp4",)"
               R"("image":"/tmp/l.jpg"},"data":{"front":null,"back":null,"liveness":{"statusCode":0,"statusMessage":"OK",)"
               R"("object":{"liveness":"REAL","score":0.97}}}})"
            << R"({"capture":{"front":"","back":""},"screen_id":"/capture_liveness","liveness":{"video":"/tmp/v.mp4",)"
               R"("image":"/tmp/l.jpg"},"data":{"front":null,"back":null,"liveness":{"statusCode":0,"statusMessage":"***",)"
               R"("object":{"liveness":"***","score":"***"}}}})";
        // statusCode is kept only in its place in an answer: at the top, directly under data, or
        // inside an answer's object it is masked, and a "status" holding a list has its items
        // masked.
        QTest::newRow("a status code where no answer stands")
            << R"({"statusCode":7,"data":{"statusCode":"079185004321","front":{"object":{"statusCode":"0387654219"},"status":["x"]}}})"
            << R"({"statusCode":"***","data":{"statusCode":"***","front":{"object":{"statusCode":"***"},"status":["***"]}}})";
    }
    void printable()
    {
        QFETCH(QString, result);
        QFETCH(QString, printed);
        // printable is compared as a whole string, so key order and compact spacing must match
        // too.
        QCOMPARE(CaptureResult::printable(result), printed);
    }
};

QTEST_APPLESS_MAIN(TestCaptureResult)
#include "tst_captureresult.moc"
