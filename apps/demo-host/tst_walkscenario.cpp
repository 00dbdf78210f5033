#include "WalkScenario.h"

#include <QtTest>

using namespace ekyc::demo;

class TestWalkScenario final : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString write(const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("walk.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the scenario");
        file.write(text);
        return path;
    }

private slots:
    void readsStepsActionsAndPathsFromItsFolder()
    {
        const QString path = write(R"({
            "backend_scenario": "scenarios/happy.json", "camera": "files:frames", "config": "../config.json",
            "finish_channel": "close.close_capture", "timeout_ms": 9000,
            "expected_requests": ["POST /user-api/step-one"], "secrets": ["123456"],
            "steps": [
              {"route": "/step_one", "title": "Số điện thoại",
               "do": [{"type": "0912345678", "into": "Số điện thoại"}, {"wait": 300}, {"tap": "Tiếp tục"}]},
              {"route": ""},
              {"route": "/otp_step_one", "do": [{"type": "123456"}]}
            ]})");
        QString error;
        const auto scenario = WalkScenario::load(path, &error);
        QVERIFY2(scenario, qPrintable(error));
        const QDir base(dir.path());
        QCOMPARE(scenario->backendScenario, base.filePath("scenarios/happy.json"));
        QCOMPARE(scenario->camera, "files:" + base.filePath("frames"));
        QCOMPARE(scenario->configuration, QDir::cleanPath(base.filePath("../config.json")));
        QCOMPARE(scenario->finishChannel, "close.close_capture");
        QCOMPARE(scenario->timeoutMs, 9000);
        QCOMPARE(scenario->steps.size(), 3u);
        QCOMPARE(scenario->expectedRequests, QStringList{"POST /user-api/step-one"});
        QCOMPARE(scenario->secrets, QStringList{"123456"});

        const WalkStep &first = scenario->steps[0];
        QCOMPARE(first.title, "Số điện thoại");
        QCOMPARE(first.actions.size(), 3u);
        QCOMPARE(first.actions[0].kind, WalkAction::Kind::Type);
        QCOMPARE(first.actions[0].target, "Số điện thoại");
        QCOMPARE(first.actions[0].text, "0912345678");
        QCOMPARE(first.actions[1].kind, WalkAction::Kind::Wait);
        QCOMPARE(first.actions[1].waitMs, 300);
        QCOMPARE(first.actions[2].kind, WalkAction::Kind::Tap);
        QCOMPARE(first.actions[2].target, "Tiếp tục");

        QCOMPARE(scenario->steps[1].title, "dialog");
        QCOMPARE(scenario->steps[2].title, "/otp_step_one");
        QVERIFY(scenario->steps[2].actions[0].target.isEmpty());
    }

    void refusesWhatIsNotAWalk_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not json") << QByteArray("{steps") << "not valid";
        QTest::newRow("no steps") << QByteArray(R"({"camera": "qt"})") << "\"steps\"";
        QTest::newRow("step without route") << QByteArray(R"({"steps": [{"do": []}]})") << "\"route\"";
        QTest::newRow("unknown action") << QByteArray(R"({"steps": [{"route": "/", "do": [{"swipe": 1}]}]})")
                                        << "\"tap\", \"type\" or \"wait\"";
        QTest::newRow("secrets not texts") << QByteArray(R"({"steps": [], "secrets": [1]})") << "list of texts";
        QTest::newRow("empty tap") << QByteArray(R"({"steps": [{"route": "/", "do": [{"tap": ""}]}]})") << "visible text";
        QTest::newRow("negative wait") << QByteArray(R"({"steps": [{"route": "/", "do": [{"wait": -5}]}]})")
                                       << "milliseconds";
        QTest::newRow("nested too deeply") << QByteArray(R"({"steps": [], "x": )") + QByteArray(40, '[')
                                                  + QByteArray(40, ']') + "}"
                                           << "nested too deeply";
    }
    void refusesWhatIsNotAWalk()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!WalkScenario::load(write(text), &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void missingFileSaysWhichFile()
    {
        QString error;
        QVERIFY(!WalkScenario::load(dir.filePath("absent.json"), &error));
        QVERIFY(error.contains("absent.json"));
    }
};

QTEST_GUILESS_MAIN(TestWalkScenario)
#include "tst_walkscenario.moc"
