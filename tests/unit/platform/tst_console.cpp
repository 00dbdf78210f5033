/*
 * Tests Console::print's two outlets: a sink a test can swap in, and otherwise Qt logging under
 * the category "ekyc.console" at info level. The logging-rule cases run this same executable again
 * as a child process with different environments. main recognises the child by its single flag and
 * answers by printing one line, so each rule set meets Qt's default handler fresh.
 */
#include "platform/Console.h"

#include <QProcess>
#include <QtTest>

using namespace ekyc;

namespace {

const char printOneLine[] = "--print-one-line";
// The trailing spaces and the non-ASCII letters check that the text comes through unchanged,
// neither trimmed nor mis-encoded.
const QString line = QStringLiteral("Xin chào, one line  ");

struct Message
{
    QtMsgType type;
    QString category;
    QString text;
};
// Filled by recordMessage while it is installed as Qt's message handler, and cleared at the start
// of the test that reads it.
QList<Message> handled;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    handled << Message{type, QString::fromUtf8(context.category), text};
}

} // namespace

class TestConsole final : public QObject
{
    Q_OBJECT
private slots:
    void sinkCapturesLinesAndRestores()
    {
        QStringList lines;
        // setSink returns the sink it replaces, which is put back afterwards so later tests reach
        // Qt logging again.
        auto previous = Console::setSink([&](const QString &l) { lines << l; });
        Console::print(QStringLiteral("Xin chào"));
        // An empty string is still delivered to the sink as a line of its own.
        Console::print(QString());
        Console::setSink(previous);
        QCOMPARE(lines, (QStringList{QStringLiteral("Xin chào"), QString()}));
    }

    void hostMessageHandlerGetsTheLines()
    {
        handled.clear();
        const QtMessageHandler before = qInstallMessageHandler(recordMessage);
        Console::print(line);
        qInstallMessageHandler(before);

        QCOMPARE(handled.size(), 1);
        QCOMPARE(handled[0].category, QStringLiteral("ekyc.console"));
        QCOMPARE(handled[0].type, QtInfoMsg);
        QCOMPARE(handled[0].text, line);
    }

    // A host without a handler of its own: Qt's default one, under the host's logging rules.
    void loggingRules_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << QString() << true;
        QTest::newRow("the module's categories off") << "ekyc.*=false" << false;
        QTest::newRow("the console's info off") << "ekyc.console.info=false" << false;
        // Console lines are info messages, so turning off debug leaves them shown; only rules that
        // reach ekyc.console's info level hide them.
        QTest::newRow("debug lines off") << "*.debug=false" << true;
        QTest::newRow("another category off") << "qt.*=false" << true;
    }
    void loggingRules()
    {
        QFETCH(QString, rules);
        QFETCH(bool, shown);
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no message pattern, Qt's default output is "category: text", which the check below
        // looks for. Forcing stderr keeps the line on the merged channel read here.
        environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        if (rules.isEmpty())
            environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        else
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(printOneLine)});
        // A timeout of -1 waits with no time limit.
        QVERIFY(host.waitForFinished(-1));
        QCOMPARE(host.exitCode(), 0);
        const QString output = QString::fromUtf8(host.readAll());
        QCOMPARE(output.contains(u"Xin chào"), shown);
        if (shown)
            QVERIFY2(output.contains(QStringLiteral("ekyc.console: ") + line), qPrintable(output));
    }
};

int main(int argc, char *argv[])
{
    // The child of loggingRules: a host that prints one module line.
    if (argc == 2 && qstrcmp(argv[1], printOneLine) == 0) {
        // The child needs its own application object before printing, then exits with 0, which the
        // parent checks.
        QCoreApplication app(argc, argv);
        Console::print(line);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestConsole test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_console.moc"
