/*
 * Unit tests of WalkScenario::load and of what it returns. Each slot writes its JSON text to the
 * one walk.json in the object's temporary folder through write(), loads it, and compares the
 * parsed fields, the refusal message, or the request order that expectedOrder rebuilds. The
 * shipped walk files are also loaded as they are and their swipes are drawn in three phone
 * windows. Since write() overwrites the same file, a slot sees only the text it wrote itself.
 */
#include "WalkScenario.h"

#include <QtTest>

using namespace ekyc::demo;

class TestWalkScenario final : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Truncates so that no longer text from an earlier slot is left at the end of the file. A
    // failed open stops the whole run with qFatal, because every slot that calls this would
    // otherwise load a file that does not exist.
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
        // One walk that uses every top-level key and every action kind, so that a single load
        // covers the whole parser.
        const QString path = write(R"({
            "backend_scenario": "scenarios/happy.json", "camera": "files:frames", "config": "../config.json",
            "finish_channel": "close.close_capture", "finish_shows": ["front.jpg"], "timeout_ms": 9000, "push_config": false,
            "camera_faults": ["failOpen"], "http_time_limit_ms": 1500, "retry_when_told": true,
            "expected_requests": ["POST /user-api/step-one"], "secrets": ["123456"], "personal": ["0912345678"],
            "steps": [
              {"route": "/step_one", "title": "Số điện thoại",
               "do": [{"type": "0912345678", "into": "Số điện thoại"}, {"wait": 300}, {"tap": "Tiếp tục", "below": "Số điện thoại"}]},
              {"route": "", "shows": "Mã OTP"},
              {"route": "/otp_step_one", "do": [{"type": "123456"}]},
              {"route": "/", "do": [{"app": "background"}, {"app": "foreground"}, {"see": "Thành công"}, {"pick": "Hà Nội"}, {"key": "back"},
                                    {"swipe": [0.5, 0.83, 0.5, 0.25]}, {"see": "Cà Mau", "on_screen": true, "heard": true},
                                    {"swipe": [0.5, 0.9, 0.5, 0.2], "until": "Cà Mau"}]}
            ]})");
        QString error;
        const auto scenario = WalkScenario::load(path, &error);
        QVERIFY2(scenario, qPrintable(error));
        const QDir base(dir.path());
        // Relative paths are resolved against the walk file's own folder, not the working
        // directory. For the camera, this applies only to the part after "files:".
        QCOMPARE(scenario->backendScenario, base.filePath("scenarios/happy.json"));
        QCOMPARE(scenario->camera, "files:" + base.filePath("frames"));
        // The "../" is removed by cleanPath, so the configuration path is compared in its cleaned
        // form.
        QCOMPARE(scenario->configuration, QDir::cleanPath(base.filePath("../config.json")));
        QCOMPARE(scenario->finishChannel, "close.close_capture");
        QCOMPARE(scenario->finishShows, QStringList{"front.jpg"});
        QCOMPARE(scenario->timeoutMs, 9000);
        QCOMPARE(scenario->steps.size(), 4u);
        QVERIFY(!scenario->pushConfiguration);
        QCOMPARE(scenario->cameraFaults, QStringList{"failOpen"});
        QCOMPARE(scenario->httpTimeLimitMs, 1500);
        QVERIFY(scenario->retryWhenTold);
        // A step whose route is empty stands for a dialog. It keeps its "shows" text, and its
        // title becomes "dialog" (checked below).
        QCOMPARE(scenario->steps[1].shows, "Mã OTP");
        QCOMPARE(scenario->expectedRequests.size(), 1u);
        QCOMPARE(scenario->expectedRequests[0], QStringList{"POST /user-api/step-one"});
        QCOMPARE(scenario->secrets, QStringList{"123456"});
        QCOMPARE(scenario->personal, QStringList{"0912345678"});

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
        QCOMPARE(first.actions[2].below, "Số điện thoại");

        QCOMPARE(scenario->steps[1].title, "dialog");
        // With no "title", a step is titled by its route.
        QCOMPARE(scenario->steps[2].title, "/otp_step_one");
        // A "type" without "into" has no target, so the text goes to whatever the step leaves
        // focused.
        QVERIFY(scenario->steps[2].actions[0].target.isEmpty());
        const WalkStep &last = scenario->steps[3];
        QCOMPARE(last.actions[0].kind, WalkAction::Kind::Background);
        QCOMPARE(last.actions[1].kind, WalkAction::Kind::Foreground);
        QCOMPARE(last.actions[2].kind, WalkAction::Kind::See);
        QCOMPARE(last.actions[2].target, "Thành công");
        QCOMPARE(last.actions[3].kind, WalkAction::Kind::Pick);
        QCOMPARE(last.actions[3].target, "Hà Nội");
        QCOMPARE(last.actions[4].kind, WalkAction::Kind::Back);
        // Both on_screen and heard stay false unless the action sets them.
        QVERIFY(!last.actions[2].onScreen);
        QCOMPARE(last.actions[5].kind, WalkAction::Kind::Swipe);
        // Swipe coordinates are fractions of the window. The expected lines fit scaling by one
        // less than each size, then rounding: (391-1) x 0.5 = 195, (845-1) x 0.83 = 700.5 → 701,
        // (845-1) x 0.25 = 211. Fractions 0 and 1 therefore land on the window's first and last
        // pixel.
        QCOMPARE(last.actions[5].swipeIn(QSize(391, 845)), QLine(195, 701, 195, 211));
        // With the same rule, (641-1) x 0.83 = 531.2 → 531, whereas 641 x 0.83 would give 532.
        QCOMPARE(last.actions[5].swipeIn(QSize(321, 641)), QLine(160, 531, 160, 160));
        QVERIFY(last.actions[5].target.isEmpty());
        QVERIFY(last.actions[6].onScreen);
        QVERIFY(last.actions[6].heard);
        QVERIFY(!last.actions[2].heard);
        QCOMPARE(last.actions[7].kind, WalkAction::Kind::Swipe);
        // (360-1) x 0.5 = 179.5 → 180, (640-1) x 0.9 = 575.1 → 575, (640-1) x 0.2 = 127.8 → 128.
        // Here "until" fills the target, unlike the plain swipe above, whose target stays empty.
        QCOMPARE(last.actions[7].swipeIn(QSize(360, 640)), QLine(180, 575, 180, 128));
        QCOMPARE(last.actions[7].target, "Cà Mau");
    }

    void refusesWhatIsNotAWalk_data()
    {
        // Each row pairs a text that load must refuse with a part of the message it must give. The
        // part is matched as a substring, so the message may carry more.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not json") << QByteArray("{steps") << "not valid";
        QTest::newRow("no steps") << QByteArray(R"({"camera": "qt"})") << "\"steps\"";
        QTest::newRow("step without route") << QByteArray(R"({"steps": [{"do": []}]})") << "\"route\"";
        QTest::newRow("unknown action") << QByteArray(R"({"steps": [{"route": "/", "do": [{"shake": 1}]}]})")
                                        << "\"tap\", \"type\", \"see\", \"pick\", \"swipe\", \"app\", \"key\" or \"wait\"";
        QTest::newRow("swipe not four numbers") << QByteArray(R"({"steps": [{"route": "/", "do": [{"swipe": [1, 2, 3]}]}]})")
                                                << "[x1, y1, x2, y2]";
        // Values above 1 are taken as pixels and refused, because the same walk must fit windows
        // of different sizes.
        QTest::newRow("swipe in pixels") << QByteArray(R"({"steps": [{"route": "/", "do": [{"swipe": [195, 700, 195, 200]}]}]})")
                                         << "fractions (0 to 1) of the window's width and height";
        QTest::newRow("swipe until nothing") << QByteArray(R"({"steps": [{"route": "/", "do": [{"swipe": [0.5, 0.8, 0.5, 0.2], "until": ""}]}]})")
                                             << "the text or the list's row the swipes bring on screen";
        QTest::newRow("swipe until a number") << QByteArray(R"({"steps": [{"route": "/", "do": [{"swipe": [0.5, 0.8, 0.5, 0.2], "until": 3}]}]})")
                                              << "the text or the list's row the swipes bring on screen";
        QTest::newRow("on_screen not a flag")
            << QByteArray(R"({"steps": [{"route": "/", "do": [{"see": "x", "on_screen": "yes"}]}]})") << "true or false";
        QTest::newRow("heard not a flag")
            << QByteArray(R"({"steps": [{"route": "/", "do": [{"see": "x", "heard": 1}]}]})") << "true or false";
        QTest::newRow("unknown key") << QByteArray(R"({"steps": [{"route": "/", "do": [{"key": "home"}]}]})") << "\"back\"";
        QTest::newRow("unknown app state") << QByteArray(R"({"steps": [{"route": "/", "do": [{"app": "asleep"}]}]})")
                                           << "\"background\" or \"foreground\"";
        QTest::newRow("push_config not a flag") << QByteArray(R"({"steps": [], "push_config": "no"})") << "true or false";
        QTest::newRow("retry_when_told not a flag") << QByteArray(R"({"steps": [], "retry_when_told": 1})") << "true or false";
        QTest::newRow("secrets not texts") << QByteArray(R"({"steps": [], "secrets": [1]})") << "list of texts";
        QTest::newRow("empty tap") << QByteArray(R"({"steps": [{"route": "/", "do": [{"tap": ""}]}]})") << "visible text";
        QTest::newRow("empty pick") << QByteArray(R"({"steps": [{"route": "/", "do": [{"pick": ""}]}]})") << "row";
        QTest::newRow("request not a text") << QByteArray(R"({"steps": [], "expected_requests": [1]})") << "list of texts";
        QTest::newRow("empty request group") << QByteArray(R"({"steps": [], "expected_requests": [[]]})") << "names its requests";
        QTest::newRow("negative wait") << QByteArray(R"({"steps": [{"route": "/", "do": [{"wait": -5}]}]})")
                                       << "milliseconds";
        // One object holding 40 nested arrays. Load must refuse this with its own depth message
        // and not accept it or fail in some other way.
        QTest::newRow("nested too deeply") << QByteArray(R"({"steps": [], "x": )") + QByteArray(40, '[')
                                                  + QByteArray(40, ']') + "}"
                                           << "nested too deeply";
    }
    void refusesWhatIsNotAWalk()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QString error;
        // The refusal shows as a false result from load, with the reason written into error.
        QVERIFY(!WalkScenario::load(write(text), &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Groups leave their own order open and nothing else: a request from outside the group, or one
    // missing, still shows as a difference.
    void expectedOrder_data()
    {
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<QStringList>("expected");
        // In the group swapped row, the received order is taken for the group, so the result
        // matches what was received. In the other rows, the written order comes back, and it
        // differs from what was received.
        QTest::newRow("as written") << QStringList{"a", "b", "c", "d"} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("group swapped") << QStringList{"a", "c", "b", "d"} << QStringList{"a", "c", "b", "d"};
        QTest::newRow("outside request in the group") << QStringList{"a", "d", "b", "c"} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("group member twice") << QStringList{"a", "b", "b", "d"} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("cut short") << QStringList{"a", "c"} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("single out of order") << QStringList{"d", "b", "c", "a"} << QStringList{"a", "b", "c", "d"};
    }
    void expectedOrder()
    {
        QFETCH(QStringList, received);
        QFETCH(QStringList, expected);
        QString error;
        // A nested list in expected_requests is a group whose members may arrive in any order
        // among themselves. Plain texts keep their written places.
        const auto scenario = WalkScenario::load(write(R"({"steps": [], "expected_requests": ["a", ["b", "c"], "d"]})"), &error);
        QVERIFY2(scenario, qPrintable(error));
        QCOMPARE(scenario->expectedOrder(received), expected);
    }

    // Every shipped walk draws its strokes inside small phones' windows as inside the demo's.
    void shippedSwipesStayInTheWindow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("window");
        // The folder comes from a compile-time macro, so the walk files checked here are the ones
        // found when the test runs.
        const QDir walks(QStringLiteral(EKYC_WALKS_DIR));
        for (const QString &name : walks.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            // The demo's window and two smaller phones. If a swipe fits all three, a walk can be
            // run again with --window at these sizes.
            for (const QSize window : {QSize(390, 844), QSize(360, 640), QSize(320, 568)})
                QTest::addRow("%s, %dx%d", qPrintable(name), window.width(), window.height()) << walks.filePath(name) << window;
        }
    }
    void shippedSwipesStayInTheWindow()
    {
        QFETCH(QString, path);
        QFETCH(QSize, window);
        QString error;
        const auto scenario = WalkScenario::load(path, &error);
        QVERIFY2(scenario, qPrintable(error));
        for (const WalkStep &step : scenario->steps) {
            for (const WalkAction &action : step.actions) {
                if (action.kind != WalkAction::Kind::Swipe)
                    continue;
                const QLine stroke = action.swipeIn(window);
                // A rectangle at the origin with the window's size holds the pixels 0 to size-1.
                // The step's route names which step drew the stroke that falls outside.
                QVERIFY2(QRect(QPoint(), window).contains(stroke.p1()) && QRect(QPoint(), window).contains(stroke.p2()),
                         qPrintable(step.route));
            }
        }
    }

    void missingFileSaysWhichFile()
    {
        QString error;
        // Nothing is written for this path, so the load fails on a file that does not exist, and
        // its message must name that file.
        QVERIFY(!WalkScenario::load(dir.filePath("absent.json"), &error));
        QVERIFY(error.contains("absent.json"));
    }
};

// The tests only read files and compute lines, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestWalkScenario)
#include "tst_walkscenario.moc"
