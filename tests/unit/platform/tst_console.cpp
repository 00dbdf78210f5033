#include "platform/Console.h"

#include <QtTest>

using namespace ekyc;

class TestConsole final : public QObject
{
    Q_OBJECT
private slots:
    void sinkCapturesLinesAndRestores()
    {
        QStringList lines;
        auto previous = Console::setSink([&](const QString &l) { lines << l; });
        Console::print(QStringLiteral("Xin chào"));
        Console::print(QString());
        Console::setSink(previous);
        QCOMPARE(lines, (QStringList{QStringLiteral("Xin chào"), QString()}));
    }
};

QTEST_APPLESS_MAIN(TestConsole)
#include "tst_console.moc"
