#include "LivenessBench.h"
#include "UiActions.h"

#include "api/ApiHelper.h"
#include "capture/CaptureCamera.h"
#include "capture/liveness/EKycStepThreeLiveness.h"
#include "capture/liveness/EKycStepThreeLivenessNotifier.h"
#include "capture/liveness/LivenessSession.h"
#include "capture/liveness/LivenessView.h"
#include "components/InkWell.h"
#include "core/NavigatorHelper.h"
#include "platform/FireAndForget.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

namespace {
const QString serverErrorText = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
} // namespace

// The flow's recording page on the fake clock with scripted verdicts: the throttled verdicts, the
// hints, the count-down, the upload and its dialogs, the close, and failures of camera and server.
class TestEKycStepThreeLiveness final : public QObject
{
    Q_OBJECT

    std::unique_ptr<LivenessBench> bench;

    EKycStepThreeLivenessNotifier &holder() { return bench->context().read<EKycStepThreeLivenessNotifier>(); }
    EKycStepThreeLiveness *page() { return qobject_cast<EKycStepThreeLiveness *>(bench->topPage()); }
    ScriptedFaceAnalysis &analysis() { return *ScriptedFaceAnalysis::current(); }
    QString shownMessage() { return page()->view()->messageText(); }

    void openAndWaitForCamera()
    {
        bench->open(QStringLiteral("/step_three_liveness"));
        QVERIFY(page());
        QVERIFY(bench->waitForCamera());
    }

    // Taps a dialog's button, found by its text, where it is on the screen, as the customer does.
    void tap(EKycAlertDialog *dialog, const QString &text)
    {
        for (QPushButton *button : dialog->buttons())
            if (button->text() == text) {
                QVERIFY(ekyc::tap(button));
                QCoreApplication::processEvents();
                return;
            }
        QFAIL(qPrintable("no button " + text));
    }

    // Records once and waits for the answer's dialog or the next page.
    void recordAndUpload(bool tap = true)
    {
        QVERIFY(bench->startRecording(tap));
        const int dialogs = bench->dialogs().size();
        bench->runCountdown();
        QVERIFY(bench->waitFor([&] {
            return bench->dialogs().size() > dialogs || bench->topRoute() == QLatin1String("/step_four_point_one");
        }));
    }

private slots:
    void init() { bench = std::make_unique<LivenessBench>(); }
    void cleanup()
    {
        bench.reset();
        ApiHelper::setUploadTimeLimit(ApiHelper::defaultUploadTimeLimit);
    }

    void aVisitStartsCleanAndOpensTheFrontCamera()
    {
        holder().setSaptureButtonState(4);
        holder().setLivenessMessage(QStringLiteral("Thành công"));
        bench->open(QStringLiteral("/step_three_liveness"));
        QCOMPARE(holder().captureButtonState(), 0);
        QCOMPARE(page()->view()->countdownText(), QStringLiteral("00:07"));
        QVERIFY(!page()->view()->showsPreview());

        bench->clock().advance(599);
        QVERIFY(!page()->session()->controller());
        QVERIFY(bench->waitForCamera());
        QCOMPARE(page()->session()->cameraIndex(), 1);
        QCOMPARE(page()->session()->controller()->description().lensDirection, CameraLensDirection::front);
        QCOMPARE(holder().livenessMessage(), QStringLiteral("Vui lòng đưa mặt vào khung hình"));
        QCoreApplication::processEvents();
        QVERIFY(page()->view()->showsPreview());
        QCOMPARE(shownMessage(), QStringLiteral("Vui lòng đưa mặt vào khung hình"));
        // The mask the analysis judges: the page's width, 173 below the top and above the bottom.
        QCOMPARE(analysis().config.maskView.top, 173.0);
        QCOMPARE(analysis().config.maskView.height, 844.0 - 346.0);
        QCOMPARE(analysis().config.camera.lensDirection, CameraLensDirection::front);
        QVERIFY(bench->waitFor([&] { return analysis().frames > 0; }));
    }

    void verdictsPassTheirThrottlesApart()
    {
        openAndWaitForCamera();
        bench->clock().advance(1000);
        analysis().liveness(QStringLiteral("VALID"));
        QCOMPARE(holder().captureButtonState(), 1);
        QCOMPARE(holder().livenessMessage(), QStringLiteral("Vui lòng ấn nút quay"));

        // Inside both quiet intervals: dropped.
        bench->clock().advance(299);
        analysis().liveness(QStringLiteral("MASK"));
        QCOMPARE(holder().captureButtonState(), 1);
        // The button's interval is over, the message's is not.
        bench->clock().advance(1);
        analysis().liveness(QStringLiteral("MASK"));
        QCOMPARE(holder().captureButtonState(), 0);
        QCOMPARE(holder().livenessMessage(), QStringLiteral("Vui lòng ấn nút quay"));
        // A VALID verdict in the button's quiet interval leaves it disabled; a tap does nothing.
        bench->clock().advance(100);
        analysis().liveness(QStringLiteral("VALID"));
        QCOMPARE(holder().captureButtonState(), 0);
        InkWell *record = page()->view()->recordButton();
        tapAt(&bench->shell(), record->mapTo(&bench->shell(), record->rect().center()));
        QTest::qWait(50);
        QVERIFY(!page()->session()->controller()->value().isRecordingVideo);
        // Both intervals over: an unknown verdict empties the message.
        bench->clock().advance(700);
        analysis().liveness(QStringLiteral("BIG_FACE"));
        QCOMPARE(holder().captureButtonState(), 0);
        QCOMPARE(holder().livenessMessage(), QString());
    }

    void hintsFollowTheHeadTurn_data()
    {
        // Frames one second apart while recording: validity, percentage, then the step and the hint
        // shown after the frame (the hint of the step before it).
        QTest::addColumn<QList<bool>>("valid");
        QTest::addColumn<QList<double>>("percent");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QStringList>("hints");
        const QString centre = QStringLiteral("Vui lòng để chính giữa khuôn mặt");
        const QString left = QStringLiteral("Vui lòng quay mặt sang trái");
        const QString right = QStringLiteral("Vui lòng quay mặt sang phải");
        const QString hold = QStringLiteral("Vui lòng giữ nguyên khuôn mặt");
        QTest::newRow("centre, left, right, hold")
            << QList<bool>{true, true, true, true} << QList<double>{0, -60, 70, 0} << QList<int>{1, 2, 3, 3}
            << QStringList{centre, left, right, hold};
        QTest::newRow("a turn right at once ends the sequence, still saying centre")
            << QList<bool>{true, true} << QList<double>{80, -80} << QList<int>{3, 3} << QStringList{centre, hold};
        QTest::newRow("invalid frames keep the step")
            << QList<bool>{false, true, false} << QList<double>{-80, 50, 80} << QList<int>{-1, 1, 1}
            << QStringList{centre, centre, left};
        QTest::newRow("back to centre from left") << QList<bool>{true, true, true} << QList<double>{-51, -50, 51}
                                                  << QList<int>{2, 1, 3} << QStringList{centre, right, left};
    }
    void hintsFollowTheHeadTurn()
    {
        QFETCH(QList<bool>, valid);
        QFETCH(QList<double>, percent);
        QFETCH(QList<int>, steps);
        QFETCH(QStringList, hints);
        openAndWaitForCamera();
        QVERIFY(bench->startRecording());
        QCOMPARE(holder().captureButtonState(), 2);
        // Verdicts of the liveness model are not heard while recording.
        analysis().liveness(QStringLiteral("MASK"));
        QCOMPARE(holder().captureButtonState(), 2);
        for (int i = 0; i < valid.size(); ++i) {
            bench->clock().advance(1000);
            analysis().detect(valid[i], percent[i]);
            QCOMPARE(page()->session()->step(), steps[i]);
            QCOMPARE(holder().livenessMessage(), hints[i]);
        }
        // Inside the hint's quiet interval nothing is said.
        const QString said = holder().livenessMessage();
        bench->clock().advance(10);
        analysis().detect(true, 80);
        QCOMPARE(holder().livenessMessage(), said);
    }

    void detectionsBeforeRecordingAreIgnored()
    {
        openAndWaitForCamera();
        analysis().detect(true, -80);
        QCOMPARE(page()->session()->step(), 0);
        QCOMPARE(holder().livenessMessage(), QStringLiteral("Vui lòng đưa mặt vào khung hình"));
    }

    void attemptsUntilAccepted()
    {
        openAndWaitForCamera();
        QVERIFY(bench->startRecording());
        QVERIFY(bench->waitFor([&] { return bench->events().size() == 2; }));
        QCOMPARE(bench->events(), (QStringList{"REGISTER_eKYC_VIDEO_START", "reg_ekyc_liveness_start"}));
        QCOMPARE(page()->view()->countdownText(), QStringLiteral("00:07"));
        for (int second = 6; second >= 0; --second) {
            bench->clock().advance(1000);
            QCoreApplication::processEvents();
            QCOMPARE(page()->view()->countdownText(), QStringLiteral("00:0%1").arg(second));
        }
        QVERIFY(bench->received(QStringLiteral("POST user-api/lead-auth/private/api/pid/liveness")).isEmpty());
        // The eighth tick stops the recording and sends it.
        bench->clock().advance(1000);
        QVERIFY(bench->waitFor([&] { return holder().captureButtonState() == 4; }));
        QCOMPARE(holder().livenessMessage(), QStringLiteral("Đang xử lý video"));
        QCoreApplication::processEvents();
        QVERIFY(page()->view()->showsSpinner());
        QVERIFY(bench->waitFor([&] { return !bench->dialogs().isEmpty(); }));
        const QJsonArray uploads = bench->received(QStringLiteral("POST user-api/lead-auth/private/api/pid/liveness"));
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads[0].toObject().value(u"parts").toArray()[0].toObject().value(u"filename").toString(),
                 QStringLiteral("liveness.mp4"));

        // 1: the server's message; the camera is released.
        QCOMPARE(bench->dialogs().size(), 1);
        QCOMPARE(bench->dialogs()[0]->title(), QStringLiteral("Thông báo"));
        QCOMPARE(bench->dialogs()[0]->texts(), QStringList{"Khuôn mặt không khớp với giấy tờ"});
        QVERIFY(!page()->session()->controller());
        QCOMPARE(page()->errorCount(), 1);
        tap(bench->dialogs()[0], QStringLiteral("Thử lại"));
        QVERIFY(bench->waitForCamera());
        QCoreApplication::processEvents();
        QCOMPARE(page()->view()->countdownText(), QStringLiteral("00:07"));
        bench->host().clearCalls();

        // 2: an empty message reads as the default; a retry is announced as one.
        recordAndUpload();
        QVERIFY(bench->waitFor([&] { return !bench->events().isEmpty(); }));
        QCOMPARE(bench->events().first(), QStringLiteral("REGISTER_eKYC_VIDEO_RETRY"));
        QCOMPARE(bench->dialogs().last()->texts(), QStringList{EKycStepThreeLiveness::defaultErrorMessage});
        QCOMPARE(page()->errorCount(), 2);
        tap(bench->dialogs().last(), QStringLiteral("Thử lại"));
        QVERIFY(bench->waitForCamera());

        // 3: too many attempts, under the failure dialog.
        recordAndUpload();
        QCOMPARE(bench->dialogs().size(), 2);
        QCOMPARE(bench->dialogs()[0]->objectName(), QStringLiteral("alert_dialog_liveness"));
        QCOMPARE(bench->dialogs()[0]->texts(),
                 QStringList{"Quý khách đã thử quá số lần cho phép, quý khách vui lòng thử lại hoặc đến quầy giao "
                             "dịch/chi nhánh gần nhất để đăng ký tài khoản."});
        QCOMPARE(bench->dialogs()[1]->texts(), QStringList{"Video quá tối"});
        tap(bench->dialogs()[1], QStringLiteral("Thử lại"));
        QCOMPARE(bench->dialogs().size(), 1);
        QVERIFY(bench->waitForCamera());

        // 4: a server failure (HTML page) is not the customer's attempt: told as a server error, not
        // counted, and no second too-many-attempts dialog (which still covers the page).
        recordAndUpload(false);
        QCOMPARE(bench->dialogs().size(), 2);
        QCOMPARE(bench->dialogs()[1]->texts(), QStringList{serverErrorText});
        QCOMPARE(page()->errorCount(), 3);
        QVERIFY(bench->toasts().contains(QStringLiteral("error: Đã có lỗi xảy ra vui lòng thử lại sau")));
        tap(bench->dialogs()[1], QStringLiteral("Thử lại"));
        QVERIFY(bench->waitForCamera());
        bench->host().clearCalls();

        // 5: accepted: step 4.1 opens with the camera released.
        recordAndUpload(false);
        QCOMPARE(bench->topRoute(), QStringLiteral("/step_four_point_one"));
        QVERIFY(bench->waitFor([&] { return bench->events().size() == 2; }));
        QCOMPARE(bench->events(), (QStringList{"REGISTER_eKYC_VIDEO_RETRY", "REGISTER_eKYC_VIDEO"}));
        QCOMPARE(holder().livenessMessage(), QStringLiteral("Thành công"));
        QCOMPARE(holder().captureButtonState(), 1);
        auto *liveness = qobject_cast<EKycStepThreeLiveness *>(
            bench->shell().navigator().routes().at(bench->routeNames().indexOf("/step_three_liveness"))->widget());
        QVERIFY(!liveness->session()->controller());

        // Back from step 4.1: a fresh attempt with the camera open again.
        NavigatorHelper::pop(bench->context());
        QCoreApplication::processEvents();
        QVERIFY(bench->waitForCamera());
        QCOMPARE(page()->session()->countdown(), 7);
        QCOMPARE(holder().captureButtonState(), 0);
    }

    // The back key on the too-many-attempts dialog does what its only button, "Đóng", does: it leaves
    // for step one, rather than uncovering a page that records on past the limit.
    void backOnTooManyAttemptsLeavesLikeItsButton()
    {
        openAndWaitForCamera();
        for (int attempt = 1; attempt <= 3; ++attempt) {
            recordAndUpload();
            pressBack(&bench->shell()); // the refusal's dialog: "Bỏ qua"
        }
        QCOMPARE(bench->dialogs().size(), 1);
        QCOMPARE(bench->dialogs()[0]->objectName(), QStringLiteral("alert_dialog_liveness"));
        pressBack(&bench->shell());
        QVERIFY(bench->dialogs().isEmpty());
        QVERIFY(!bench->routeNames().contains(QStringLiteral("/step_three_liveness")));
    }

    void eitherDialogButtonGoesBackToRecording_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("retry") << QStringLiteral("Thử lại");
        QTest::newRow("skip") << QStringLiteral("Bỏ qua");
        QTest::newRow("system back: skip") << QString();
    }
    // After a refused video both buttons, and the system back, leave the page as it was before
    // recording: camera open, count-down at 7, the record button back, and the refusal counted once.
    void eitherDialogButtonGoesBackToRecording()
    {
        QFETCH(QString, button);
        openAndWaitForCamera();
        recordAndUpload();
        QVERIFY(!page()->session()->controller());
        if (button.isEmpty())
            pressBack(&bench->shell());
        else
            tap(bench->dialogs()[0], button);
        QVERIFY(bench->dialogs().isEmpty());
        QCOMPARE(bench->topRoute(), QStringLiteral("/step_three_liveness"));
        // Only the dialog went: the page keeps its entry, so its X later finds the way back.
        QCOMPARE(NavigatorHelper::routingHistory(), QStringList{"/step_three_liveness"});
        QVERIFY(bench->waitForCamera());
        QCoreApplication::processEvents();
        QVERIFY(page()->view()->showsPreview());
        QVERIFY(!page()->view()->showsSpinner());
        QCOMPARE(page()->view()->countdownText(), QStringLiteral("00:07"));
        QCOMPARE(holder().captureButtonState(), 0);
        QCOMPARE(holder().livenessMessage(), QStringLiteral("Vui lòng đưa mặt vào khung hình"));
        QCOMPARE(page()->errorCount(), 1);
        // The next recording is announced as a retry.
        bench->host().clearCalls();
        QVERIFY(bench->startRecording());
        QVERIFY(bench->waitFor([&] { return !bench->events().isEmpty(); }));
        QCOMPARE(bench->events(), QStringList{"REGISTER_eKYC_VIDEO_RETRY"});
    }

    void serverFailures_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("dialogText");
        QTest::addColumn<bool>("toast"); // the upload's own toast for an answer that is not 200
        QTest::newRow("500 claiming success") << "http-500-success" << serverErrorText << true;
        QTest::newRow("500 with a refusal") << "http-500" << "Lỗi hệ thống" << true;
        QTest::newRow("time-out") << "slow" << "Không thể kết nối được máy chủ, vui lòng thử lại sau" << true;
        QTest::newRow("connection dropped") << "dropped" << serverErrorText << false;
        QTest::newRow("200 that is no JSON") << "unreadable" << serverErrorText << false;
    }
    // Only a 200 answer judges the video. A server or connection failure is told as what it is and
    // offered again, however often it comes, without counting against the customer; the toast over
    // the dialog lets the tap on "Thử lại" through.
    void serverFailures()
    {
        QFETCH(QString, answer);
        QFETCH(QString, dialogText);
        QFETCH(bool, toast);
        bench->answerUploadsWith(answer);
        if (answer == QLatin1String("slow"))
            ApiHelper::setUploadTimeLimit(300ms);
        openAndWaitForCamera();
        for (int attempt = 1; attempt <= 3; ++attempt) {
            recordAndUpload();
            QCOMPARE(bench->dialogs().size(), 1);
            QCOMPARE(bench->dialogs()[0]->texts(), QStringList{dialogText});
            QCOMPARE(page()->errorCount(), 0);
            QCOMPARE(bench->toasts().contains(QStringLiteral("error: Đã có lỗi xảy ra vui lòng thử lại sau")), toast);
            QCOMPARE(bench->shell().overlay().toastCount() > 0, toast);
            tap(bench->dialogs()[0], QStringLiteral("Thử lại"));
            QVERIFY(bench->dialogs().isEmpty());
            QVERIFY(bench->waitForCamera());
        }
        QVERIFY(!bench->routeNames().contains(QStringLiteral("/step_four_point_one")));
        QVERIFY(!bench->events().contains(QStringLiteral("REGISTER_eKYC_VIDEO")));
        QVERIFY(!bench->events().contains(QStringLiteral("REGISTER_eKYC_VIDEO_RETRY")));
        QVERIFY(holder().livenessMessage() != QStringLiteral("Thành công"));
    }

    // Each video is deleted once its upload has an answer, whatever the answer.
    void videosAreDeletedOnceAnswered()
    {
        openAndWaitForCamera();
        recordAndUpload(); // refused
        QCOMPARE(bench->videosOnDisk(), QStringList());
        tap(bench->dialogs()[0], QStringLiteral("Thử lại"));
        QVERIFY(bench->waitForCamera());
        bench->answerUploadsWith(QStringLiteral("http-500-success"));
        recordAndUpload(); // server error
        QCOMPARE(bench->videosOnDisk(), QStringList());
        tap(bench->dialogs()[0], QStringLiteral("Thử lại"));
        QVERIFY(bench->waitForCamera());
        bench->answerUploadsWith(QStringLiteral("slow"));
        recordAndUpload(); // accepted
        QCOMPARE(bench->topRoute(), QStringLiteral("/step_four_point_one"));
        QCOMPARE(bench->videosOnDisk(), QStringList());
    }

    void videosGoWithThePageOrTheModule_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("routes"); // after the answer; none when the module closed
        QTest::newRow("page closed") << "close" << QStringList{"/", "/step_three"};
        QTest::newRow("page closed, left under step three")
            << "close over" << QStringList{"/", "/step_three_liveness", "/step_three"};
        QTest::newRow("page closed and opened again")
            << "close and return" << QStringList{"/", "/step_three", "/step_three_liveness"};
        QTest::newRow("module closed") << "close module" << QStringList{};
    }
    // A video still on its way when the customer closes the page, or the host the module, ends at
    // once, the page left under step three included: its request is aborted and the video deleted, so
    // its answer (an acceptance) never comes to change anything or tell the host.
    void videosGoWithThePageOrTheModule()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, routes);
        if (how != QLatin1String("close over"))
            bench->open(QStringLiteral("/step_three"));
        bench->answerUploadsWith(QStringLiteral("slow"));
        openAndWaitForCamera();
        QVERIFY(bench->startRecording());
        bench->runCountdown();
        const QString upload = QStringLiteral("POST user-api/lead-auth/private/api/pid/liveness");
        QVERIFY(bench->waitFor([&] { return bench->received(upload).size() == 1; }));
        QCOMPARE(bench->videosOnDisk().size(), 1);
        if (how == QLatin1String("close module")) {
            bench->stop();
        } else {
            InkWell *close = page()->view()->closeButton();
            tapAt(&bench->shell(), close->mapTo(&bench->shell(), close->rect().center()));
            QVERIFY(bench->waitFor([&] { return bench->topRoute() == QLatin1String("/step_three"); }));
        }
        QVERIFY(bench->waitFor([&] { return bench->videosOnDisk().isEmpty(); }));
        // Gone before its answer could come: the request was aborted.
        QCOMPARE(bench->console().filter(QStringLiteral("API_RESPONSE")).filter(QStringLiteral("rq-l8")), QStringList());
        if (how == QLatin1String("close and return"))
            openAndWaitForCamera();
        QTest::qWait(50);
        QVERIFY(!bench->events().contains(QStringLiteral("REGISTER_eKYC_VIDEO")));
        if (routes.isEmpty())
            return;
        QCOMPARE(bench->routeNames(), routes);
        QVERIFY(bench->dialogs().isEmpty());
        QVERIFY(holder().livenessMessage() != QStringLiteral("Thành công"));
    }

    void closeGoesBackInTheFlow_data()
    {
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("after the review: back to the instruction")
            << QStringList{"/step_three", "/step_three_back_camera_review", "/step_three_liveeness_instruction"}
            << QStringList{"/", "/step_three", "/step_three_back_camera_review", "/step_three_liveeness_instruction"};
        QTest::newRow("after the review, no instruction: opens it")
            << QStringList{"/step_three", "/step_three_back_camera_review"}
            << QStringList{"/", "/step_three", "/step_three_back_camera_review", "/step_three_liveness",
                           "/step_three_liveeness_instruction"};
        QTest::newRow("otherwise back to step three") << QStringList{"/step_three", "/step_three_liveeness_instruction"}
                                                      << QStringList{"/", "/step_three"};
        QTest::newRow("without step three: opens it")
            << QStringList{} << QStringList{"/", "/step_three_liveness", "/step_three"};
    }
    void closeGoesBackInTheFlow()
    {
        QFETCH(QStringList, history);
        QFETCH(QStringList, routes);
        for (const QString &route : history)
            bench->open(route);
        openAndWaitForCamera();
        QVERIFY(bench->startRecording());
        InkWell *close = page()->view()->closeButton();
        tapAt(&bench->shell(), close->mapTo(&bench->shell(), close->rect().center()));
        QVERIFY(bench->waitFor([&] { return bench->routeNames() == routes; }));
        // A page left in the stack stops its count-down: nothing opens over the next page.
        bench->clock().advance(10000);
        QTest::qWait(100);
        QVERIFY(bench->dialogs().isEmpty());
        QCOMPARE(bench->routeNames(), routes);
        if (!routes.contains(QStringLiteral("/step_three_liveness")))
            return;
        // Back on top, the page closes again.
        const QString pushed = routes.last();
        NavigatorHelper::pop(bench->context());
        QCoreApplication::processEvents();
        QCOMPARE(bench->topRoute(), QStringLiteral("/step_three_liveness"));
        close = page()->view()->closeButton();
        tapAt(&bench->shell(), close->mapTo(&bench->shell(), close->rect().center()));
        QVERIFY(bench->waitFor([&] { return bench->topRoute() == pushed; }));
    }

    void leavingStopsTheVisit()
    {
        openAndWaitForCamera();
        QVERIFY(bench->startRecording());
        QPointer<EKycStepThreeLiveness> left = page();
        // Left by a pop from elsewhere, not by the page's own close.
        QVERIFY(bench->shell().navigator().pop());
        QVERIFY(bench->waitFor([&] { return !left; }));
        bench->clock().advance(10000);
        QTest::qWait(100);
        QVERIFY(bench->dialogs().isEmpty());
        QVERIFY(bench->received(QStringLiteral("POST user-api/lead-auth/private/api/pid/liveness")).isEmpty());
        // The camera is free for the next visit, which starts afresh.
        openAndWaitForCamera();
        QCOMPARE(page()->session()->countdown(), 7);
        QCOMPARE(page()->session()->step(), 0);
    }

    void switchingCameras()
    {
        openAndWaitForCamera();
        InkWell *button = page()->view()->switchButton();
        tapAt(&bench->shell(), button->mapTo(&bench->shell(), button->rect().center()));
        QVERIFY(bench->waitFor([&] { return page()->session()->isCameraReady(); }));
        QCOMPARE(page()->session()->cameraIndex(), 0);
        QCOMPARE(page()->session()->controller()->description().lensDirection, CameraLensDirection::back);
        QCOMPARE(analysis().config.camera.lensDirection, CameraLensDirection::back);
    }
};

// Camera failures, each leaving a page the customer can act on.
class TestEKycStepThreeLivenessCamera final : public QObject
{
    Q_OBJECT

private slots:
    // The message panel tells the customer, and the button does not look ready even when the holder
    // says it is (a visit back from step 4.1).
    void aCameraThatDoesNotOpenLeavesAnEmptyPreview()
    {
        LivenessBench::Options options;
        options.faults.failOpen = true;
        LivenessBench bench(options);
        auto &holder = bench.context().read<EKycStepThreeLivenessNotifier>();
        auto *page = qobject_cast<EKycStepThreeLiveness *>(bench.open(QStringLiteral("/step_three_liveness")));
        bench.clock().advance(600);
        QVERIFY(bench.waitFor([&] { return page->session()->controller() != nullptr; }));
        QTRY_COMPARE(page->view()->messageText(), CaptureCamera::cannotOpenText);
        QVERIFY(!page->session()->isCameraReady());
        QVERIFY(!page->view()->showsPreview());
        QVERIFY(!bench.console().filter(QStringLiteral("Liveness camera: ")).isEmpty());
        holder.setSaptureButtonState(1);
        QCoreApplication::processEvents(); // the page's rebuild
        QCOMPARE(page->view()->shownButtonState(), 0);
        QCOMPARE(page->view()->messageText(), CaptureCamera::cannotOpenText);
        startWithoutWaiting(page->session()->startVideoRecording());
        QVERIFY(bench.waitFor([&] { return bench.toasts().contains(QStringLiteral("error: Lỗi, không tìm thấy camera")); }));
        QCOMPARE(holder.captureButtonState(), 1);
        // A later reset tries again; the holder's own message comes back with the camera.
        bench.cameras().faults().failOpen = false;
        page->session()->resetState();
        QVERIFY(bench.waitForCamera());
        QTRY_COMPARE(page->view()->messageText(), holder.livenessMessage());
    }

    void failures_data()
    {
        QTest::addColumn<bool>("failStart");
        QTest::addColumn<bool>("failStop");
        QTest::newRow("recording does not start") << true << false;
        QTest::newRow("recording is lost") << false << true;
    }
    void failures()
    {
        QFETCH(bool, failStart);
        QFETCH(bool, failStop);
        LivenessBench::Options options;
        options.faults.failStartRecording = failStart;
        options.faults.failStopRecording = failStop;
        LivenessBench bench(options);
        auto &holder = bench.context().read<EKycStepThreeLivenessNotifier>();
        bench.open(QStringLiteral("/step_three_liveness"));
        QVERIFY(bench.waitForCamera());
        if (failStart) {
            bench.clock().advance(1000);
            ScriptedFaceAnalysis::current()->liveness(QStringLiteral("VALID"));
            auto *page = qobject_cast<EKycStepThreeLiveness *>(bench.topPage());
            startWithoutWaiting(page->session()->startVideoRecording());
            QVERIFY(bench.waitFor([&] { return !bench.toasts().isEmpty(); }));
            QCOMPARE(bench.toasts(), QStringList{"error: Lỗi, không quay được video"});
            QCOMPARE(holder.captureButtonState(), 1);
            return;
        }
        QVERIFY(bench.startRecording());
        bench.runCountdown();
        QVERIFY(bench.waitFor([&] { return !bench.dialogs().isEmpty(); }));
        QCOMPARE(bench.dialogs()[0]->texts(), QStringList{EKycStepThreeLiveness::defaultErrorMessage});
        auto *page = qobject_cast<EKycStepThreeLiveness *>(bench.topPage());
        QCOMPARE(page->errorCount(), 0);
        QVERIFY(bench.received(QStringLiteral("POST user-api/lead-auth/private/api/pid/liveness")).isEmpty());
    }

    // The error toast's band lies over the middle of the record button: a tap on the button beside
    // the band, while the toast still shows, starts the recording and closes the toast on the way; a
    // tap on the band closes the toast, and the next one on the button's centre starts the recording.
    void aToastLeavesTheRecordButtonFree_data()
    {
        QTest::addColumn<bool>("onBand");
        QTest::newRow("beside the band") << false;
        QTest::newRow("on the band") << true;
    }
    void aToastLeavesTheRecordButtonFree()
    {
        QFETCH(bool, onBand);
        LivenessBench::Options options;
        options.faults.failStartRecording = true;
        LivenessBench bench(options);
        bench.open(QStringLiteral("/step_three_liveness"));
        QVERIFY(bench.waitForCamera());
        bench.clock().advance(1000);
        ScriptedFaceAnalysis::current()->liveness(QStringLiteral("VALID"));
        auto *page = qobject_cast<EKycStepThreeLiveness *>(bench.topPage());
        InkWell *record = page->view()->recordButton();
        const QRect button(record->mapTo(&bench.shell(), QPoint()), record->size());
        tapAt(&bench.shell(), button.center());
        QVERIFY(bench.waitFor([&] { return !bench.toasts().isEmpty(); }));
        QCOMPARE(bench.shell().overlay().toastCount(), 1);

        bench.cameras().faults().failStartRecording = false;
        auto *band = bench.shell().overlay().findChild<QLabel *>(QStringLiteral("toastMessage"));
        QVERIFY(band);
        const QRect bandRect(band->mapTo(&bench.shell(), QPoint()), band->size());
        QVERIFY(bandRect.contains(button.center()));
        const QRect below(button.left(), bandRect.bottom() + 1, button.width(), button.bottom() - bandRect.bottom());
        QVERIFY(below.height() >= 8);
        QSignalSpy taps(record, &InkWell::clicked);
        if (onBand) {
            tapAt(&bench.shell(), button.center());
            QCOMPARE(bench.shell().overlay().toastCount(), 0);
            QCOMPARE(taps.count(), 0);
        }
        tapAt(&bench.shell(), onBand ? button.center() : below.center());
        QCOMPARE(taps.count(), 1);
        QVERIFY(bench.waitFor([&] { return page->session()->controller()->value().isRecordingVideo; }));
        QCOMPARE(bench.shell().overlay().toastCount(), 0);
    }

    // A face in the middle of a grey screen.
    static QImage faceOnScreen()
    {
        const QImage face(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets/samples/face_valid.png"));
        QImage screen(390, 844, QImage::Format_RGB32);
        screen.fill(QColor(128, 128, 128));
        QPainter(&screen).drawImage(QRectF(20, 200, 350, 397), face);
        return screen;
    }

    void theRealAnalysisAnswersThePage()
    {
        LivenessBench::Options options;
        options.cameraFolders = QStringList{QStringLiteral("front-270")};
        options.pictures = {faceOnScreen()};
        options.scriptedAnalysis = false;
        LivenessBench bench(options);
        auto &holder = bench.context().read<EKycStepThreeLivenessNotifier>();
        bench.open(QStringLiteral("/step_three_liveness"));
        QVERIFY(bench.waitForCamera());
        const QString reset = holder.livenessMessage();
        // Frames and the analysis' own throttle run on the fake clock, the models on their workers.
        QVERIFY(bench.waitFor([&] {
            bench.clock().advance(100);
            return holder.livenessMessage() != reset;
        }, 30000));
        QCOMPARE(holder.livenessMessage(), QStringLiteral("Vui lòng ấn nút quay"));
        QCOMPARE(holder.captureButtonState(), 1);
    }

    // The model tools' demo frames (a face turning left and right) through the real analysis: the
    // hints walk the whole challenge.
    void theDemoFramesPassTheChallenge()
    {
        const QDir dir(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets/camera/front"));
        const QStringList files = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            QSKIP("the demo camera frames are not built in this tree");
        LivenessBench::Options options;
        options.cameraFolders = QStringList{QStringLiteral("front-270")};
        // Every fourth frame: the bench's camera runs at 5 frames a second, the demo's at 30.
        for (qsizetype i = 0; i < files.size(); i += 4)
            options.pictures << QImage(dir.filePath(files[i]));
        options.scriptedAnalysis = false;
        LivenessBench bench(options);
        auto &holder = bench.context().read<EKycStepThreeLivenessNotifier>();
        auto *page = qobject_cast<EKycStepThreeLiveness *>(bench.open(QStringLiteral("/step_three_liveness")));
        QVERIFY(bench.waitForCamera());
        QVERIFY(bench.waitFor([&] {
            bench.clock().advance(100);
            return holder.captureButtonState() == 1;
        }, 30000));
        fireAndForget(page->session()->startVideoRecording());
        QVERIFY(bench.waitFor([&] { return page->session()->step() == -1; }));
        QList<int> steps;
        // The workers answer in real time: the fake clock moves slowly enough for them.
        for (int tick = 0; tick < 78 && page->session()->step() != 3; ++tick) {
            bench.clock().advance(100);
            QTest::qWait(80);
            if (steps.isEmpty() || steps.last() != page->session()->step())
                steps << page->session()->step();
        }
        QVERIFY2(steps.contains(1) && steps.contains(2) && steps.last() == 3, qPrintable(QDebug::toString(steps)));
    }

private:
    static void startWithoutWaiting(QCoro::Task<> task)
    {
        fireAndForget(std::move(task));
        QTest::qWait(100);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestEKycStepThreeLiveness pageTest;
        status |= QTest::qExec(&pageTest, argc, argv);
    }
    {
        TestEKycStepThreeLivenessCamera cameraTest;
        status |= QTest::qExec(&cameraTest, argc, argv);
    }
    return status;
}

#include "tst_ekycstepthreeliveness.moc"
