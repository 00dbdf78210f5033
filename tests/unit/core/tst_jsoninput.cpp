#include "core/JsonInput.h"

#include <QtTest>

#include <string>

using namespace ekyc;

namespace {

std::string nested(int depth)
{
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

} // namespace

class TestJsonInput final : public QObject
{
    Q_OBJECT

private slots:
    void checkDepth_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("flat") << QByteArray(R"({"a": [1, 2], "b": {}})") << true;
        QTest::newRow("at the limit") << QByteArray::fromStdString(nested(JsonInput::maxDepth)) << true;
        QTest::newRow("one past the limit") << QByteArray::fromStdString(nested(JsonInput::maxDepth + 1)) << false;
        QTest::newRow("objects count too") << QByteArray(65, '{') << false;
        QTest::newRow("20,000 deep") << QByteArray::fromStdString("{\"data\": " + nested(20000) + "}") << false;
        QTest::newRow("brackets inside strings do not count")
            << QByteArray::fromStdString("{\"a\": \"" + std::string(100, '[') + "\"}") << true;
        QTest::newRow("an escaped quote does not end the string")
            << QByteArray::fromStdString("{\"a\": \"\\\"" + std::string(100, '{') + "\"}") << true;
        QTest::newRow("siblings do not add up")
            << QByteArray::fromStdString("[" + nested(40) + "," + nested(40) + "]") << true;
    }
    void checkDepth()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        bool refused = false;
        try {
            JsonInput::checkDepth(std::string_view(text.constData(), std::size_t(text.size())));
        } catch (const JsonInputError &error) {
            refused = true;
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("the JSON text nests deeper than 64 levels"));
        }
        QCOMPARE(!refused, accepted);
    }
};

QTEST_APPLESS_MAIN(TestJsonInput)
#include "tst_jsoninput.moc"
