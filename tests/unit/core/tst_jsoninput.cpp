#include "core/JsonInput.h"

#include <QtTest>

#include <string>

using namespace ekyc;

namespace {

// Opens depth brackets and closes them all, so nested(3) is "[[[]]]", nested three deep.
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
        // 65 unclosed braces already pass 64 levels: objects count like arrays, and the text need
        // not be complete to be refused.
        QTest::newRow("objects count too") << QByteArray(65, '{') << false;
        QTest::newRow("20,000 deep") << QByteArray::fromStdString("{\"data\": " + nested(20000) + "}") << false;
        QTest::newRow("brackets inside strings do not count")
            << QByteArray::fromStdString("{\"a\": \"" + std::string(100, '[') + "\"}") << true;
        QTest::newRow("an escaped quote does not end the string")
            << QByteArray::fromStdString("{\"a\": \"\\\"" + std::string(100, '{') + "\"}") << true;
        // The depth falls back to 1 between the two groups, so the deepest point is 41, not 81.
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
            // The message states 64, which agrees with the rows: maxDepth itself passes and
            // maxDepth + 1 fails.
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("the JSON text nests deeper than 64 levels"));
        }
        // Both directions are checked: an accepted row must not throw, and a refused row must
        // throw with exactly that message.
        QCOMPARE(!refused, accepted);
    }

    void replaceLoneSurrogates_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("repaired");
        // The replacement is the same length, six bytes for six, which is what lets the span be
        // rewritten in place.
        QTest::newRow("lone high") << QByteArray(R"({"name": "Nguy\ud800n"})") << QByteArray(R"({"name": "Nguy\ufffdn"})");
        QTest::newRow("lone low") << QByteArray(R"(["\uDC00"])") << QByteArray(R"(["\ufffd"])");
        QTest::newRow("high at the end") << QByteArray(R"(["a\ud83d"])") << QByteArray(R"(["a\ufffd"])");
        QTest::newRow("high before a non-surrogate")
            << QByteArray(R"(["\ud83d\u0041"])") << QByteArray(R"(["\ufffd\u0041"])");
        // The first high surrogate is followed by another high, not a low, so only it is replaced,
        // and the valid pair after it stays.
        QTest::newRow("two highs") << QByteArray(R"(["\ud83d\ud83d\ude00"])") << QByteArray(R"(["\ufffd\ud83d\ude00"])");
        QTest::newRow("pair kept") << QByteArray(R"(["\ud83d\ude00"])") << QByteArray(R"(["\ud83d\ude00"])");
        // Two backslashes form an escaped backslash, so the ud800 after them is plain text, not an
        // escape.
        QTest::newRow("escaped backslash is no escape")
            << QByteArray(R"(["\\ud800"])") << QByteArray(R"(["\\ud800"])");
        QTest::newRow("outside strings untouched") << QByteArray(R"(\ud800)") << QByteArray(R"(\ud800)");
        // A truncated escape is not repaired here; it is left for the JSON parser to refuse.
        QTest::newRow("malformed escape left to the parser") << QByteArray(R"(["\ud8"])") << QByteArray(R"(["\ud8"])");
    }
    void replaceLoneSurrogates()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, repaired);
        // The span refers to text's own buffer, so the repair shows in text itself.
        JsonInput::replaceLoneSurrogates(std::span(text.data(), std::size_t(text.size())));
        QCOMPARE(text, repaired);
    }
};

QTEST_APPLESS_MAIN(TestJsonInput)
#include "tst_jsoninput.moc"
