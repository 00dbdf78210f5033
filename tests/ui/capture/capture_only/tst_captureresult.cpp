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
        QFile file(QFINDTESTDATA("fixtures/" + name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

private slots:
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
        QCOMPARE(CaptureResult::liveness(QStringLiteral("/tmp/camera/recording-1.mp4"),
                                         QStringLiteral("/tmp/ekyc-Ab12/liveness.jpg"),
                                         CaptureResult::parseAnswer(answer)),
                 fixture(QStringLiteral("result-liveness.json")));
    }

    void unreadableAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html>502</html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not utf-8") << QByteArray("{\"a\": \"\xff\"}");
        QTest::newRow("nested past any real answer") << QByteArray(100, '[') + QByteArray(100, ']');
    }
    void unreadableAnswers()
    {
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(DecodeError, CaptureResult::parseAnswer(body));
    }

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
            const auto front = CaptureFrontIDModel::fromJson(JsonReader::parseObject(body));
            const auto back = CaptureBackIDModel::fromJson(JsonReader::parseObject(body));
            QVERIFY(decodes);
            QCOMPARE(front.statusCode, statusCode);
            QCOMPARE(back.statusCode, statusCode);
        } catch (const DecodeError &) {
            QVERIFY(!decodes);
        }
    }
};

QTEST_APPLESS_MAIN(TestCaptureResult)
#include "tst_captureresult.moc"
