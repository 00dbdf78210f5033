#include "LivenessBench.h"
#include "SilentServer.h"
#include "UiActions.h"
#include "WaitForTask.h"

#include "capture/capture_only/CaptureBackIDNotifier.h"
#include "capture/capture_only/CaptureFrontIDNotifier.h"
#include "capture/capture_only/CaptureIDPage.h"
#include "components/InkWell.h"
#include "core/AppConfig.h"
#include "core/NavigatorHelper.h"
#include "platform/FireAndForget.h"
#include "platform/Platform.h"
#include "platform/TemporaryDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

// The capture-only ID service: the settings pull, the front and back uploads with the results the
// host receives, and the back actions.
class TestCaptureIDNotifiers final : public QObject
{
    Q_OBJECT

    std::unique_ptr<LivenessBench> bench;

    CaptureFrontIDNotifier &front() { return bench->context().read<CaptureFrontIDNotifier>(); }
    CaptureBackIDNotifier &back() { return bench->context().read<CaptureBackIDNotifier>(); }
    CaptureIDPage *page() { return qobject_cast<CaptureIDPage *>(bench->topPage()); }
    static QImage card(QColor colour)
    {
        QImage image(400, 250, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // The picture path of one side in the host's result number `result`.
    QString handedPath(int result, const QString &side) const
    {
        const QJsonObject capture = QJsonDocument::fromJson(bench->captureResults().at(result).arguments.toString().toUtf8())
                                        .object()
                                        .value(u"capture")
                                        .toObject();
        return capture.value(side).toString();
    }

    CaptureIDPage *openFront()
    {
        bench->open(QStringLiteral("/capture_front_id"));
        bench->waitFor([&] { return page() && page()->isCameraReady(); });
        return page();
    }

    // The back page in place of the front page, as an accepted front opens it.
    CaptureIDPage *openBack()
    {
        waitForTask(page()->releaseCamera());
        bench->shell().navigator().pushReplacement(new CaptureBackID);
        bench->waitFor([&] { return qobject_cast<CaptureBackID *>(page()) && page()->isCameraReady(); });
        return page();
    }

    // The back-office address whose answers (all accepting) come after two seconds.
    QString slowBackOffice() const { return bench->sandbox().baseUrl() + QStringLiteral("kro-slow/"); }
    static inline const QString slowUploads = QStringLiteral("POST kro-slow/rest/v1/services/parse");
    // The host's settings name the back office at `url`.
    void backOfficeAt(const QString &url)
    {
        bench->host().answer(QStringLiteral("init_channel"), QStringLiteral("set_config"),
                             QStringLiteral("{\"kro_url\": \"%1\", \"kro_token_key\": \"sandbox-kro-key\", "
                                            "\"kro_xcsrf_token\": \"sandbox-kro-csrf\"}")
                                 .arg(url));
    }
    void answerSlowly() { backOfficeAt(slowBackOffice()); }
    bool backOfficeIsSlow() const { return AppConfig::instance().kroUrl() == slowBackOffice(); }
    // The back-office answers that arrived.
    qsizetype answers() const { return bench->console().filter(QStringLiteral("===API_RESPONSE")).size(); }

    // Starts the upload of the page's side, as a valid card does.
    void uploadFromPage(const QImage &image)
    {
        if (qobject_cast<CaptureFrontID *>(page()))
            fireAndForget(front().uploadImageFront(page()->context(), image, page()->cameraRelease()));
        else
            fireAndForget(back().uploadImageBack(page()->context(), image));
    }
    void tapBackArrow()
    {
        auto *arrow = page()->findChild<InkWell *>(QStringLiteral("backArrow"));
        tapAt(&bench->shell(), arrow->mapTo(&bench->shell(), arrow->rect().center()));
    }
    void pressSystemBack() { pressBack(&bench->shell()); }

    // The pictures in the module's folder, sorted.
    static QStringList pictures()
    {
        QStringList files;
        QDirIterator entries(TemporaryDirectory::path(), QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext())
            files << entries.next();
        files.sort();
        return files;
    }
    // The pictures the host was handed, by the results it received, sorted.
    QStringList handedPictures() const
    {
        QStringList files;
        for (int result = 0; result < bench->captureResults().size(); ++result)
            for (const QString &side : {QStringLiteral("front"), QStringLiteral("back")})
                if (const QString path = handedPath(result, side); !path.isEmpty() && !files.contains(path))
                    files << path;
        files.sort();
        return files;
    }

private slots:
    void init()
    {
        // Each test starts without the pictures of the ones before.
        QDir folder(TemporaryDirectory::path());
        for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
        bench = std::make_unique<LivenessBench>();
        bench->host().answer(QStringLiteral("init_channel"), QStringLiteral("set_config"),
                             QStringLiteral("{\"kro_url\": \"%1kro/\", \"kro_token_key\": \"sandbox-kro-key\", "
                                            "\"kro_xcsrf_token\": \"sandbox-kro-csrf\", \"color\": 5}")
                                 .arg(bench->sandbox().baseUrl()));
        bench->host().answer(QStringLiteral("close"), QStringLiteral("close_capture"), QStringLiteral("false"));
    }
    void cleanup()
    {
        bench.reset();
        Platform::set(Platform::Android);
    }

    void frontPullsTheBackOfficeSettings_data()
    {
        QTest::addColumn<EncodableValue>("reply");
        QTest::addColumn<QStringList>("settings");
        const QStringList kept{"kept-url/", "kept-key", "kept-csrf"};
        QTest::newRow("all three") << EncodableValue("{\"kro_url\": \"https://kro.example/\", \"kro_token_key\": "
                                                     "\"K\", \"kro_xcsrf_token\": \"C\", \"env\": 7}")
                                   << QStringList{"https://kro.example/", "K", "C"};
        QTest::newRow("no address: cleared") << EncodableValue("{\"kro_token_key\": \"K\", \"kro_xcsrf_token\": \"C\"}")
                                             << QStringList{"<none>", "K", "C"};
        QTest::newRow("not a text") << EncodableValue(int32_t(5)) << kept;
        QTest::newRow("not JSON") << EncodableValue("kro_url=x") << kept;
        QTest::newRow("not a map") << EncodableValue("[\"https://kro.example/\"]") << kept;
        QTest::newRow("a value not a text") << EncodableValue("{\"kro_url\": 1, \"kro_token_key\": \"K\"}") << kept;
    }
    void frontPullsTheBackOfficeSettings()
    {
        QFETCH(EncodableValue, reply);
        QFETCH(QStringList, settings);
        AppConfig::instance().setConfigKro(QStringLiteral("kept-url/"), QStringLiteral("kept-key"),
                                           QStringLiteral("kept-csrf"));
        bench->host().answer(QStringLiteral("init_channel"), QStringLiteral("set_config"), reply);
        bench->open(QStringLiteral("/capture_front_id"));
        QVERIFY(bench->waitFor([&] { return bench->host().calls(QStringLiteral("init_channel")).size() == 1; }));
        // Room for an answer that must not be stored to land; one that is stored is waited for.
        QTest::qWait(50);
        const auto shown = [](const AppConfig::Text &text) { return text.value_or(QStringLiteral("<none>")); };
        QTRY_COMPARE((QStringList{shown(AppConfig::instance().kroUrl()), shown(AppConfig::instance().kroTokenKey()),
                              shown(AppConfig::instance().kroXCsrfToken())}),
                 settings);
        // The tokens never reach the console.
        for (const QString &line : bench->console())
            QVERIFY2(!line.contains(QLatin1String("\"K\"")), qPrintable(line));
    }

    void frontThenBack()
    {
        const QString backOffice = bench->sandbox().baseUrl() + QStringLiteral("kro/");
        AppConfig::instance().setConfigKro({}, {}, {});
        QVERIFY(openFront());
        QVERIFY(bench->waitFor([&] { return AppConfig::instance().kroUrl() == backOffice; })); // the settings pull

        // Refused: the result goes to the host all the same, the page stays without an error text.
        fireAndForget(front().uploadImageFront(page()->context(), card(Qt::red), page()->cameraRelease()));
        QVERIFY(front().isLoading());
        QVERIFY(front().isCapturedFrontImage());
        // A second picture while the first is on its way is not sent.
        fireAndForget(front().uploadImageFront(page()->context(), card(Qt::blue), page()->cameraRelease()));
        QVERIFY(bench->waitFor([&] { return !front().isLoading(); }));
        QVERIFY(bench->waitFor([&] { return bench->captureResults().size() == 1; }));
        QCOMPARE(bench->received(QStringLiteral("POST kro/rest/v1/services/parse")).size(), 1);
        // Each upload's picture has a folder of its own in the module's folder, under the side's name.
        QString frontPath = handedPath(0, QStringLiteral("front"));
        QCOMPARE(QFileInfo(frontPath).fileName(), QStringLiteral("front.jpg"));
        QCOMPARE(QFileInfo(QFileInfo(frontPath).absolutePath()).absolutePath(), TemporaryDirectory::path());
        QCOMPARE(bench->captureResults()[0].arguments.toString(),
                 QStringLiteral("{\"capture\":{\"front\":\"%1\",\"back\":\"\"},\"liveness\":{\"video\":\"\",\"image\":\"\"},"
                                "\"screen_id\":\"/capture_front_id\",\"data\":{\"front\":{\"errorDetail\":\"Ảnh mờ\","
                                "\"errorType\":\"BLUR\",\"statusCode\":12,\"statusMessage\":\"Ảnh không đạt\"},"
                                "\"back\":null,\"liveness\":null}}")
                     .arg(frontPath));
        QCOMPARE(QImage(frontPath).size(), QSize(400, 250));
        QCOMPARE(QFileInfo(TemporaryDirectory::path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        QVERIFY(qobject_cast<CaptureFrontID *>(bench->topPage()));
        QVERIFY(!front().isCapturedFrontImage());
        QVERIFY(!front().isCaptureFrontCameraError());

        // A status code sent as text: nothing goes to the host, the page is ready again.
        fireAndForget(front().uploadImageFront(page()->context(), card(Qt::red), page()->cameraRelease()));
        QVERIFY(bench->waitFor([&] { return !front().isLoading(); }));
        QVERIFY(bench->waitFor([&] { return !bench->toasts().isEmpty(); }));
        QCOMPARE(bench->toasts(), QStringList{"error: Đã có lỗi xảy ra vui lòng thử lại sau"});
        QTest::qWait(50);
        QCOMPARE(bench->captureResults().size(), 1);
        QVERIFY(!front().isCapturedFrontImage());
        // Its picture went with it; the one the host was handed stays.
        QCOMPARE(pictures(), QStringList{frontPath});

        // Accepted (no status code): the camera is released, then the back page replaces the front.
        const QStringList history = NavigatorHelper::routingHistory();
        QPointer<CaptureIDPage> frontPage = page();
        fireAndForget(front().uploadImageFront(page()->context(), card(Qt::green), page()->cameraRelease()));
        QVERIFY(bench->waitFor([&] { return qobject_cast<CaptureBackID *>(bench->topPage()) != nullptr; }));
        QVERIFY(bench->waitFor([&] { return bench->captureResults().size() == 2; }));
        QCOMPARE(NavigatorHelper::routingHistory(), history);
        QVERIFY(bench->waitFor([&] { return page()->isCameraReady(); }));
        // As the sandbox writes it (members sorted); passed on unchanged.
        const QString frontAnswer = QStringLiteral(
            "{\"object\":{\"id\":\"001099012345\",\"name\":\"NGUYỄN VĂN AN\"},\"statusMessage\":\"OK\"}");
        QVERIFY(bench->captureResults()[1].arguments.toString().contains(QStringLiteral("\"data\":{\"front\":") + frontAnswer));
        QVERIFY(handedPath(1, QStringLiteral("front")) != frontPath);
        QVERIFY(QFileInfo::exists(frontPath));
        frontPath = handedPath(1, QStringLiteral("front"));

        // Back refused: sent with the front of this run, the page stays.
        fireAndForget(back().uploadImageBack(page()->context(), card(Qt::yellow)));
        QVERIFY(bench->waitFor([&] { return bench->captureResults().size() == 3; }));
        QVERIFY(bench->waitFor([&] { return !back().isLoading(); }));
        const QString backPath = handedPath(2, QStringLiteral("back"));
        QCOMPARE(QFileInfo(backPath).fileName(), QStringLiteral("back.jpg"));
        QCOMPARE(bench->captureResults()[2].arguments.toString(),
                 QStringLiteral("{\"capture\":{\"front\":\"%1\",\"back\":\"%2\"},\"liveness\":{\"video\":\"\",\"image\":\"\"},"
                                "\"screen_id\":\"/capture_back_id\",\"data\":{\"front\":%3,\"back\":{\"statusCode\":3,"
                                "\"statusMessage\":\"Sai mặt giấy tờ\"},\"liveness\":null}}")
                     .arg(frontPath, backPath, frontAnswer));
        QVERIFY(qobject_cast<CaptureBackID *>(bench->topPage()));

        // Back accepted: "/" is on top before the host hears of it; its "true" dismisses the view.
        QString topWhenSent;
        bench->host().answerWith(QStringLiteral("close"), QStringLiteral("close_capture"),
                                 [&](const MethodCall &) -> QCoro::Task<EncodableValue> {
                                     topWhenSent = bench->topRoute();
                                     co_return EncodableValue("true");
                                 });
        fireAndForget(back().uploadImageBack(page()->context(), card(Qt::yellow)));
        QVERIFY(bench->waitFor([&] { return bench->host().dismissRequests() == 1; }));
        QCOMPARE(topWhenSent, QStringLiteral("/"));
        // The bench's pages sit on a root "/" of their own.
        QCOMPARE(bench->routeNames(), (QStringList{"/", "/"}));
    }

    // A side's answer reaches the host only as a JSON object whose "statusCode" is a whole number or
    // none and whose texts are texts; any other is dropped with the general error, and the page stays.
    void oddAnswers_data()
    {
        QTest::addColumn<bool>("fromBack");
        QTest::addColumn<QString>("answer");
        // The answer as the host's result holds it; empty: the host gets no result.
        QTest::addColumn<QString>("handedOn");
        for (const bool fromBack : {false, true}) {
            const auto row = [fromBack](const char *answer, const char *handedOn) {
                QTest::addRow("%s, %s", fromBack ? "back" : "front", answer)
                    << fromBack << QString::fromLatin1(answer) << QString::fromLatin1(handedOn);
            };
            row("status-half", "");
            row("status-fraction-zero", "");
            row("status-true", "");
            row("message-number", "");
            row("list", "");
            row("null", "");
            row("text", "");
            row("zero", "");
            row("fraction-zero", "");
            row("status-null", R"({"statusCode":null})");
        }
    }
    void oddAnswers()
    {
        QFETCH(bool, fromBack);
        QFETCH(QString, answer);
        QFETCH(QString, handedOn);
        backOfficeAt(bench->sandbox().baseUrl() + QStringLiteral("kro-odd/%1/").arg(answer));
        QVERIFY(openFront());
        QVERIFY(bench->waitFor([&] { return AppConfig::instance().kroUrl().value_or(QString()).contains(answer); }));
        if (fromBack)
            QVERIFY(openBack());
        uploadFromPage(card(Qt::green));
        QVERIFY(bench->waitFor([&] { return !bench->toasts().isEmpty() || !bench->captureResults().isEmpty(); }));
        if (handedOn.isEmpty()) {
            QCOMPARE(bench->toasts(), QStringList{"error: Đã có lỗi xảy ra vui lòng thử lại sau"});
            QVERIFY(bench->captureResults().isEmpty());
            QVERIFY(fromBack ? qobject_cast<CaptureBackID *>(page()) != nullptr : qobject_cast<CaptureFrontID *>(page()) != nullptr);
            return;
        }
        const QString sent = bench->captureResults().constFirst().arguments.toString();
        const QString tail = fromBack ? QStringLiteral(",\"liveness\":null}}") : QStringLiteral(",\"back\":null,\"liveness\":null}}");
        QVERIFY2(sent.endsWith(QStringLiteral("\"%1\":%2%3").arg(fromBack ? "back" : "front", handedOn, tail)), qPrintable(sent));
        QVERIFY(bench->toasts().isEmpty());
    }

    void backActions_data()
    {
        QTest::addColumn<bool>("fromBack");
        QTest::addColumn<int>("os");
        QTest::addColumn<QString>("hostAnswer");
        QTest::addColumn<int>("dismissals");
        QTest::addColumn<QString>("top");
        QTest::newRow("front, Android: dismissed at once") << false << int(Platform::Android) << "" << 1 << "/";
        QTest::newRow("front, iOS, host agrees") << false << int(Platform::IOS) << "true" << 1 << "/";
        QTest::newRow("front, iOS, host declines") << false << int(Platform::IOS) << "false" << 0 << "/";
        QTest::newRow("front, iOS, host without handler: stays") << false << int(Platform::IOS) << "<none>" << 0
                                                                 << "<front>";
        QTest::newRow("back: a new front page") << true << int(Platform::Android) << "" << 0 << "/capture_front_id";
    }
    void backActions()
    {
        QFETCH(bool, fromBack);
        QFETCH(int, os);
        QFETCH(QString, hostAnswer);
        QFETCH(int, dismissals);
        QFETCH(QString, top);
        Platform::set(Platform::Os(os));
        if (hostAnswer == QLatin1String("<none>"))
            bench->host().answerNoHandler(QStringLiteral("close"), QStringLiteral("close"));
        else
            bench->host().answer(QStringLiteral("close"), QStringLiteral("close"), hostAnswer);
        QVERIFY(openFront());
        if (fromBack) {
            waitForTask(page()->releaseCamera());
            bench->shell().navigator().pushReplacement(new CaptureBackID);
            QVERIFY(bench->waitFor([&] { return page()->isCameraReady(); }));
            back().setIsCaptureBackCameraError(true);
            back().setCaptureBackCameraErrorMessage(QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân"));
        }
        front().setIsLoading(true);
        back().setIsLoading(true);
        const int pulls = bench->host().calls(QStringLiteral("init_channel")).size();
        QPointer<CaptureIDPage> leaving = page();
        // The back arrow: the topmost tap area of the page.
        InkWell *arrow = nullptr;
        for (InkWell *area : leaving->findChildren<InkWell *>())
            if (!arrow || area->mapTo(leaving, QPoint()).y() < arrow->mapTo(leaving, QPoint()).y())
                arrow = area;
        QVERIFY(arrow);
        tapAt(&bench->shell(), arrow->mapTo(&bench->shell(), arrow->rect().center()));
        QVERIFY(bench->waitFor([&] { return !leaving || !leaving->controller(); }));
        // Room for a wrong dismissal, call or page change to come; due ones are waited for.
        QTest::qWait(100);
        QTRY_COMPARE(bench->host().dismissRequests(), dismissals);
        QTRY_COMPARE(bench->host().calls(QStringLiteral("close")).size(), !fromBack && os == Platform::IOS ? 1 : 0);
        const QList<MethodCall> closes = bench->host().calls(QStringLiteral("close"));
        if (!closes.isEmpty())
            QCOMPARE(closes[0].arguments, EncodableValue(EncodableMap{{"data", "EKyc Closing"}}));
        if (top == QLatin1String("<front>")) {
            QCOMPARE(bench->topPage(), leaving.data());
        } else if (top == QLatin1String("/capture_front_id")) {
            QTRY_VERIFY(qobject_cast<CaptureFrontID *>(bench->topPage()));
            QCOMPARE(bench->topRoute(), top);
            QVERIFY(bench->waitFor([&] { return bench->host().calls(QStringLiteral("init_channel")).size() > pulls; }));
            QCOMPARE(back().captureBackCameraErrorMessage(), QString());
            QVERIFY(back().isCaptureBackCameraError());
            QVERIFY(!back().isLoading());
        } else {
            QTRY_COMPARE(bench->routeNames(), (QStringList{"/", top}));
            QTRY_VERIFY(!front().isLoading());
        }
    }

    // Back during an upload, by the arrow or the system back key: the next visit is ready for a
    // picture, and the left upload, whose request was aborted, neither clears the next upload's busy
    // look, nor sends a result to the host, nor moves the page on, nor deletes its picture.
    void anOldAnswerChangesNothing_data()
    {
        QTest::addColumn<bool>("fromBack");
        QTest::addColumn<bool>("pageStays");
        QTest::addColumn<bool>("systemBack");
        QTest::newRow("front, left and opened again") << false << false << false;
        QTest::newRow("front, kept (the host has no close handler)") << false << true << false;
        QTest::newRow("back, left for a front page and opened again") << true << false << false;
        QTest::newRow("front, system back key, opened again") << false << false << true;
        QTest::newRow("back, system back key, opened again") << true << false << true;
    }
    void anOldAnswerChangesNothing()
    {
        QFETCH(bool, fromBack);
        QFETCH(bool, pageStays);
        QFETCH(bool, systemBack);
        if (pageStays) {
            Platform::set(Platform::IOS);
            bench->host().answerNoHandler(QStringLiteral("close"), QStringLiteral("close"));
        }
        answerSlowly();
        const auto openSide = [&] {
            QVERIFY(openFront());
            QVERIFY(bench->waitFor([&] { return backOfficeIsSlow(); }));
            if (fromBack)
                QVERIFY(openBack());
        };
        openSide();
        if (QTest::currentTestFailed())
            return;
        const auto isLoading = [&] { return fromBack ? back().isLoading() : front().isLoading(); };
        uploadFromPage(card(Qt::green));
        QVERIFY(bench->waitFor([&] { return bench->received(slowUploads).size() == 1; }));
        QPointer<CaptureIDPage> left = page();
        systemBack ? pressSystemBack() : tapBackArrow();
        if (pageStays) {
            QVERIFY(bench->waitFor([&] { return !left->controller(); }));
            QVERIFY(bench->waitFor([&] { return bench->host().calls(QStringLiteral("close")).size() == 1; }));
            QTest::qWait(50);
            QCOMPARE(page(), left.data());
        } else {
            QVERIFY(bench->waitFor([&] { return !left; }));
            // The system back key goes where the arrow does.
            QCOMPARE(bench->topRoute(), fromBack ? QStringLiteral("/capture_front_id") : QStringLiteral("/"));
            QVERIFY(!isLoading());
            if (fromBack)
                QVERIFY(openBack());
            else
                openSide();
            if (QTest::currentTestFailed())
                return;
        }
        QPointer<CaptureIDPage> current = page();
        uploadFromPage(card(Qt::blue));
        QVERIFY(bench->waitFor([&] { return bench->received(slowUploads).size() == 2; }));
        QVERIFY2(answers() == 0, "the first answer came before the second upload started");
        QVERIFY(bench->captureResults().isEmpty());
        QVERIFY(isLoading());
        QCOMPARE(page(), current.data());
        QVERIFY(page()->findChild<QWidget *>(QStringLiteral("captureSpinner"))->isVisible());

        // The newest answer does all of it; the left upload's never comes.
        QVERIFY(bench->waitFor([&] { return bench->captureResults().size() == 1; }));
        QCOMPARE(answers(), 1);
        QVERIFY(bench->waitFor([&] { return !isLoading(); }));
        if (fromBack)
            QCOMPARE(bench->topRoute(), QStringLiteral("/"));
        else
            QVERIFY(bench->waitFor([&] { return qobject_cast<CaptureBackID *>(bench->topPage()) != nullptr; }));
        QCOMPARE(pictures(), handedPictures());
        QVERIFY(!handedPictures().isEmpty());
    }

    // The page goes while an upload runs and the service never answers (the module closes, or the
    // customer leaves and does not come back): the request is aborted, the picture deleted at once,
    // and the host hears nothing.
    void anAbandonedUploadEndsAtOnce_data()
    {
        QTest::addColumn<bool>("fromBack");
        QTest::addColumn<QString>("way");
        for (const bool fromBack : {false, true}) {
            const char *side = fromBack ? "back" : "front";
            for (const char *way : {"module closed", "back arrow", "system back key"})
                QTest::addRow("%s, %s", side, way) << fromBack << QString::fromLatin1(way);
        }
    }
    void anAbandonedUploadEndsAtOnce()
    {
        QFETCH(bool, fromBack);
        QFETCH(QString, way);
        SilentServer silent;
        backOfficeAt(silent.baseUrl());
        QVERIFY(openFront());
        QVERIFY(bench->waitFor([&] { return AppConfig::instance().kroUrl() == silent.baseUrl(); }));
        if (fromBack)
            QVERIFY(openBack());
        uploadFromPage(card(Qt::green));
        QVERIFY(bench->waitFor([&] { return silent.requests() == 1; }));
        QCOMPARE(pictures().size(), 1);
        if (way == QLatin1String("module closed")) {
            bench->stop();
        } else {
            QPointer<CaptureIDPage> left = page();
            way == QLatin1String("back arrow") ? tapBackArrow() : pressSystemBack();
            QVERIFY(bench->waitFor([&] { return !left; }));
        }

        QVERIFY(bench->waitFor([&] { return pictures().isEmpty(); }));
        QVERIFY(bench->waitFor([&] { return silent.closedByClient() == 1; }));
        QTest::qWait(50);
        for (const QString &line : bench->console())
            QVERIFY2(line != QLatin1String("--API RESPONSE--") && line != QLatin1String("--RESPONSE UPLOAD--")
                         && !line.contains(QLatin1String("upload failed")),
                     qPrintable(line));
        QVERIFY(bench->captureResults().isEmpty());
    }
};

QTEST_MAIN(TestCaptureIDNotifiers)
#include "tst_captureidnotifiers.moc"
