#include "FakeHost.h"
#include "StepThreeBench.h"
#include "UiActions.h"
#include "WaitForTask.h"

#include "analysis/ImageUtils.h"
#include "api/ApiHelper.h"
#include "capture/CaptureCamera.h"
#include "capture/step_three/EKycStepThreeNotifier.h"
#include "capture/step_three/StepThreeCameraPage.h"
#include "core/NavigatorHelper.h"
#include "platform/AssetDirectory.h"
#include "platform/Platform.h"
#include "platform/TemporaryDirectory.h"
#include "platform/camera/CameraController.h"

#include <QDir>
#include <QDirIterator>
#include <QFileSystemWatcher>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ekyc::FileCameraFaults)

namespace {

const QString frontCamera = QStringLiteral("/step_three_front_camera");
const QString backCamera = QStringLiteral("/step_three_back_camera");
const QString frontUpload = QStringLiteral("POST user-api/lead-auth/private/api/pid/front");
const QString backUpload = QStringLiteral("POST user-api/lead-auth/private/api/pid/back");
const QString wrongSide = QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân");

} // namespace

class TestStepThreeCameraPage final : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeHost> host;
    std::unique_ptr<StepThreeBench> bench;
    QString models;

    StepThreeCameraPage *page() { return qobject_cast<StepThreeCameraPage *>(bench->topPage()); }
    EKycStepThreeNotifier &holder() { return bench->context().read<EKycStepThreeNotifier>(); }
    QLabel *errorBox() { return page()->findChild<QLabel *>(QStringLiteral("cardError")); }

    void start(QList<StepThreeBench::Camera> cameras, FileCameraFaults faults = {})
    {
        bench = std::make_unique<StepThreeBench>(std::move(cameras), faults);
    }

    static QStringList filesUnder(const QString &folder)
    {
        QStringList files;
        QDirIterator entries(folder, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext())
            files << entries.next();
        return files;
    }

    // Whether the camera the page had is free again: a new controller can open it.
    bool cameraIsFree(const CameraDescription &camera)
    {
        auto controller = bench->cameras().createController({camera, ResolutionPreset::High, false});
        try {
            waitForTask(controller->initialize());
            waitForTask(controller->dispose());
            return true;
        } catch (const CameraException &) {
            return false;
        }
    }

private slots:
    void init()
    {
        host = std::make_unique<FakeHost>();
        Platform::set(Platform::Android);
        models = AssetDirectory::path();
    }
    void cleanup()
    {
        bench.reset();
        host.reset();
        AssetDirectory::setPath(models);
        ApiHelper::setTimeLimit(60s);
        ApiHelper::setUploadTimeLimit(ApiHelper::defaultUploadTimeLimit);
        Platform::set(Platform::Android);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QColor>("card");
        QTest::addColumn<QString>("errorText"); // empty: accepted, uploaded and reviewed

        QTest::newRow("front accepted") << frontCamera << CardColours::validFront << "";
        QTest::newRow("back of the card on the front page") << frontCamera << CardColours::validBack << wrongSide;
        QTest::newRow("glare") << frontCamera << CardColours::glare
                               << "Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin";
        QTest::newRow("no card") << frontCamera << CardColours::background << "Vui lòng đưa giấy tờ tùy thân vào khung";
        QTest::newRow("card cut by the window") << frontCamera << CardColours::cutEdge
                                                << "Vui lòng đưa giấy tờ tùy thân vào khung";
        QTest::newRow("back accepted") << backCamera << CardColours::validBack << "";
        QTest::newRow("front of the card on the back page") << backCamera << CardColours::validFront << wrongSide;
    }

    // Frames from the file camera through the real card check: a refused card shows its reason under
    // the window and sends nothing; an accepted one is uploaded (the front announces it to the host)
    // and its review replaces the camera page, whose camera is free by then.
    void verdicts()
    {
        QFETCH(QString, route);
        QFETCH(QColor, card);
        QFETCH(QString, errorText);
        start({{QString(), card}});
        const bool front = route == frontCamera;
        bench->open(route);
        QVERIFY(bench->waitForFrame());
        const CameraDescription camera = page()->controller()->description();
        bench->tap(QStringLiteral("captureButton"));

        if (!errorText.isEmpty()) {
            QTRY_VERIFY(errorBox()->isVisible());
            QCOMPARE(errorBox()->text(), errorText);
            QCOMPARE(bench->received(front ? frontUpload : backUpload).size(), 0);
            QVERIFY(host->methods(QStringLiteral("event")).isEmpty());
            QVERIFY(page()->isCameraReady());
            return;
        }
        const QString review = front ? EKycStepThreeNotifier::frontReviewRoute : EKycStepThreeNotifier::backReviewRoute;
        QTRY_COMPARE_WITH_TIMEOUT(bench->topRoute(), review, 10000);
        QCOMPARE(bench->routeNames().last(), review);
        QVERIFY(!bench->routeNames().contains(route));
        QCOMPARE(host->methods(QStringLiteral("event")),
                 front ? QStringList{"reg_ekyc_gttt_start"} : QStringList());
        const QJsonArray sent = bench->received(front ? frontUpload : backUpload);
        QCOMPARE(sent.size(), 1);
        const QJsonObject part = sent.at(0).toObject().value(u"parts").toArray().at(0).toObject();
        const QImage photo = QImage::fromData(QByteArray::fromBase64(part.value(u"contentBase64").toString().toLatin1()), "JPG");
        // The window's crop, wider than 4:3, scaled to 480 high, as the review shows it.
        QCOMPARE(photo.height(), 480);
        const QImage &reviewed = front ? holder().reviewFrontImage() : holder().reviewBackImage();
        QCOMPARE(photo.size(), reviewed.size());
        QVERIFY(qAbs(QColor(photo.pixel(320, photo.height() / 2)).green() - card.green()) < 12);
        QVERIFY(cameraIsFree(camera));
    }

    // Without a frame a tap does nothing at all; the error area says why; the page stays usable.
    void tapBeforeTheFirstFrame()
    {
        FileCameraFaults faults;
        faults.failOpen = true;
        start({{QString(), CardColours::validFront}}, faults);
        bench->open(frontCamera);
        QTRY_VERIFY(!bench->console().filter(QStringLiteral("Camera Error ")).isEmpty());
        bench->tap(QStringLiteral("captureButton"));
        // Room for a wrong toast, busy look or upload to come; the error shown is waited for.
        QTest::qWait(100);
        QCOMPARE(bench->toasts(), QStringList());
        QTRY_VERIFY(errorBox()->isVisible());
        QTRY_COMPARE(errorBox()->text(), CaptureCamera::cannotOpenText);
        QCOMPARE(holder().isLoading(), false);
        QVERIFY(bench->received(frontUpload).isEmpty());
        bench->tap(QStringLiteral("backArrow"));
        QTRY_COMPARE(bench->topRoute(), QStringLiteral("/step_three"));
    }

    void cameraFaultsLeaveAUsablePage_data()
    {
        QTest::addColumn<bool>("ios");
        QTest::addColumn<FileCameraFaults>("faults");
        QTest::addColumn<QString>("printed");
        FileCameraFaults busy;
        busy.busy = true;
        FileCameraFaults noFile;
        noFile.noFile = true;
        QTest::newRow("camera busy") << false << busy << "Camera Error ";
        QTest::newRow("still written nowhere") << true << noFile << "Card check failed: ";
    }

    // A camera that cannot be had, or a still that is not there, shows no toast: no upload,
    // nothing busy, and the back arrow still leads away.
    void cameraFaultsLeaveAUsablePage()
    {
        QFETCH(bool, ios);
        QFETCH(FileCameraFaults, faults);
        QFETCH(QString, printed);
        Platform::set(ios ? Platform::IOS : Platform::Android);
        start({{QString(), CardColours::validFront}}, faults);
        bench->open(frontCamera);
        if (ios)
            QVERIFY(bench->waitForFrame());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_VERIFY(!bench->console().filter(printed).isEmpty());
        QCOMPARE(bench->toasts(), QStringList());
        QCOMPARE(holder().isLoading(), false);
        QVERIFY(bench->received(frontUpload).isEmpty());
        bench->tap(QStringLiteral("backArrow"));
        QTRY_COMPARE(bench->topRoute(), QStringLiteral("/step_three"));
    }

    void uploadFailuresLeaveARetakePage_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("FAIL") << "FAIL" << "Ảnh mặt trước bị mờ";
        QTest::newRow("HTML page") << "html" << "Đã có lỗi xảy ra vui lòng thử lại sau";
        QTest::newRow("time-out") << "slow" << "Không thể kết nối được máy chủ, vui lòng thử lại sau";
    }

    // A failed upload shows why under the window and gives the button back with the camera still
    // running: the next tap uploads again.
    void uploadFailuresLeaveARetakePage()
    {
        QFETCH(QString, answer);
        QFETCH(QString, errorText);
        start({{QString(), CardColours::validFront}});
        // Only the slow answer waits out a short limit: the others may come late on a busy machine.
        if (answer == u"slow")
            ApiHelper::setUploadTimeLimit(300ms);
        bench->answerUploadsWith(answer);
        bench->open(frontCamera);
        QVERIFY(bench->waitForFrame());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_VERIFY(page()->findChild<QWidget *>(QStringLiteral("captureSpinner"))->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(errorBox()->isVisible(), 10000);
        QCOMPARE(errorBox()->text(), errorText);
        QTRY_VERIFY(!page()->findChild<QWidget *>(QStringLiteral("captureSpinner"))->isVisible());
        QVERIFY(page()->isCameraReady());

        bench->answerUploadsWith({});
        ApiHelper::setUploadTimeLimit(ApiHelper::defaultUploadTimeLimit);
        // The client's error toast lies over the button until it closes.
        QTRY_COMPARE(bench->toasts(), QStringList());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_COMPARE_WITH_TIMEOUT(bench->topRoute(), EKycStepThreeNotifier::frontReviewRoute, 10000);
        QCOMPARE(bench->received(frontUpload).size(), 2);
    }

    // A second tap while the upload runs starts nothing.
    void secondTapDuringTheUpload()
    {
        start({{QString(), CardColours::validFront}});
        bench->answerUploadsWith(QStringLiteral("slow"));
        bench->open(frontCamera);
        QVERIFY(bench->waitForFrame());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_VERIFY(holder().isLoading());
        bench->tap(QStringLiteral("captureButton"));
        bench->tap(QStringLiteral("captureButton"));
        QTRY_COMPARE_WITH_TIMEOUT(bench->topRoute(), EKycStepThreeNotifier::frontReviewRoute, 10000);
        QCOMPARE(bench->received(frontUpload).size(), 1);
        QCOMPARE(host->methods(QStringLiteral("event")), QStringList{"reg_ekyc_gttt_start"});
    }

    void anAbandonedUploadChangesNothing_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("systemBack");
        QTest::newRow("front, back arrow") << frontCamera << "/step_three" << false;
        QTest::newRow("front, system back key") << frontCamera << "/step_three" << true;
        QTest::newRow("back, back arrow") << backCamera << "/step_three_front_camera_review" << false;
        QTest::newRow("back, system back key") << backCamera << "/step_three_front_camera_review" << true;
    }

    // Leaving during an upload, by the arrow or the system back key, ends it at once: its request is
    // aborted and its photo deleted, nothing is busy on the next visit, and the old answer never comes
    // to touch that visit's upload.
    void anAbandonedUploadChangesNothing()
    {
        QFETCH(QString, route);
        QFETCH(QString, before);
        QFETCH(bool, systemBack);
        const bool front = route == frontCamera;
        const QString upload = front ? frontUpload : backUpload;
        start({{QString(), front ? CardColours::validFront : CardColours::validBack}});
        bench->open(before);
        bench->answerUploadsWith(QStringLiteral("slow-FAIL"));
        bench->open(route);
        QVERIFY(bench->waitForFrame());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_COMPARE(bench->received(upload).size(), 1);
        if (systemBack)
            pressBack(&bench->shell());
        else
            bench->tap(QStringLiteral("backArrow"));
        QCOMPARE(filesUnder(TemporaryDirectory::path()), QStringList());
        QTRY_VERIFY(!bench->console().filter(QStringLiteral("the request was abandoned")).isEmpty());
        QTRY_COMPARE(bench->routeNames(), (QStringList{"/", before}));
        QCOMPARE(holder().isLoading(), false);

        // The slow answers come in the order sent: the old one would come before this one.
        bench->answerUploadsWith(QStringLiteral("slow"));
        bench->open(route);
        QVERIFY(bench->waitForFrame());
        QVERIFY(!page()->findChild<QWidget *>(QStringLiteral("captureSpinner"))->isVisible());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_COMPARE(bench->received(upload).size(), 2);
        QVERIFY(holder().isLoading());
        bench->tap(QStringLiteral("captureButton"));

        const QString review = front ? EKycStepThreeNotifier::frontReviewRoute : EKycStepThreeNotifier::backReviewRoute;
        QTRY_COMPARE_WITH_TIMEOUT(bench->topRoute(), review, 10000);
        QCOMPARE(bench->received(upload).size(), 2);
        QCOMPARE(bench->console().filter(QStringLiteral("API_RESPONSE")).filter(QStringLiteral("FAIL")), QStringList());
        if (front)
            QCOMPARE(holder().captureFrontResponseModel()->status, QStringLiteral("SUCCESS"));
        else
            QCOMPARE(holder().captureBackResponseModel()->status, QStringLiteral("SUCCESS"));
        QCOMPARE(filesUnder(TemporaryDirectory::path()), QStringList());
    }

    // The back arrow frees the camera before it navigates, and resets what the page showed but the
    // error flag: back on the page, the error box is there without its text until the next verdict.
    void backArrowReleasesTheCameraFirst_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("front, intro in the history") << frontCamera << QStringList{"/step_three"} << QStringList{"/", "/step_three"};
        QTest::newRow("front, intro not in the history") << frontCamera << QStringList{} << QStringList{"/", "/step_three"};
        QTest::newRow("back: one route back") << backCamera << QStringList{"/step_three_front_camera_review"}
                                              << QStringList{"/", "/step_three_front_camera_review"};
    }
    void backArrowReleasesTheCameraFirst()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const bool front = route == frontCamera;
        start({{QString(), front ? CardColours::validBack : CardColours::validFront}});
        for (const QString &name : before)
            bench->open(name);
        bench->open(route);
        QVERIFY(bench->waitForFrame());
        const CameraDescription camera = page()->controller()->description();
        bench->tap(QStringLiteral("captureButton"));
        QTRY_COMPARE(errorBox()->text(), wrongSide);

        bench->tap(QStringLiteral("backArrow"));
        QTRY_COMPARE(bench->routeNames(), after);
        QVERIFY(cameraIsFree(camera));
        QCOMPARE(front ? holder().isCaptureFrontCameraError() : holder().isCaptureBackCameraError(), true);
        QCOMPARE(front ? holder().captureFrontCameraErrorMessage() : holder().captureBackCameraErrorMessage(), QString());

        bench->open(route);
        QVERIFY(errorBox()->isVisible());
        QCOMPARE(errorBox()->text(), QString());
    }

    // Any other way off the page (a pop by the system) releases the camera too.
    void disposeReleasesTheCamera()
    {
        start({{QString(), CardColours::validFront}});
        bench->open(frontCamera);
        QVERIFY(bench->waitForFrame());
        const CameraDescription camera = page()->controller()->description();
        QVERIFY(!cameraIsFree(camera));
        bench->shell().navigator().pop();
        QTRY_VERIFY(cameraIsFree(camera));
    }

    // The switch toggles between the first two cameras, and the check follows it.
    void switchCamera()
    {
        start({{QStringLiteral("back-90"), CardColours::validFront}, {QStringLiteral("front-270"), CardColours::validBack}});
        bench->open(frontCamera);
        QVERIFY(bench->waitForFrame());
        QCOMPARE(page()->controller()->description().lensDirection, CameraLensDirection::back);
        for (int expected : {1, 0, 1}) {
            bench->tap(QStringLiteral("switchCamera"));
            QCOMPARE(page()->cameraIndex(), expected);
            QTRY_VERIFY(page()->isCameraReady());
            const CameraLensDirection lens = expected == 1 ? CameraLensDirection::front : CameraLensDirection::back;
            QCOMPARE(page()->controller()->description().lensDirection, lens);
            QCOMPARE(page()->cardCheck()->sdkConfig().camera.lensDirection, lens);
        }
        // The front camera shows the card's back: judged with that camera's frames, once the page holds
        // one of them rather than the back camera's last.
        const auto showsTheBack = [this] {
            const std::optional<CameraImage> &frame = page()->zeMRACameraImage();
            if (!frame)
                return false;
            const QImage image = ImageUtils::convertCameraImage(*frame);
            const QColor centre = image.isNull() ? QColor() : image.pixelColor(image.rect().center());
            return qAbs(centre.red() - CardColours::validBack.red()) < 40
                && qAbs(centre.blue() - CardColours::validBack.blue()) < 40;
        };
        QTRY_VERIFY(showsTheBack());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_COMPARE(errorBox()->text(), wrongSide);
    }

    // On a 320 x 568 phone both buttons lie wholly in the window, with an error shown too, and a tap
    // on the switch reaches it; the check judges the card window where it is drawn.
    void buttonsFitAShortPhone_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("front") << frontCamera;
        QTest::newRow("back") << backCamera;
    }
    void buttonsFitAShortPhone()
    {
        QFETCH(QString, route);
        start({{QStringLiteral("back-90"), CardColours::glare}, {QStringLiteral("front-270"), CardColours::glare}});
        bench->shell().resize(320, 568);
        bench->open(route);
        QVERIFY(bench->waitForFrame());
        for (bool withError : {false, true}) {
            if (withError) {
                QTest::qWait(100);
                bench->tap(QStringLiteral("captureButton"));
                QTRY_VERIFY(errorBox()->isVisible());
            }
            QCoreApplication::sendPostedEvents();
            for (const char *name : {"captureButton", "switchCamera"}) {
                auto *button = page()->findChild<QWidget *>(QLatin1String(name));
                QVERIFY2(button && isOnScreen(button), name);
            }
        }
        QVERIFY(tap(page()->findChild<QWidget *>(QStringLiteral("switchCamera"))));
        QCOMPARE(page()->cameraIndex(), 1);
        QCOMPARE_LT(page()->cardCheck()->sdkConfig().maskView.top, 210.0);
    }

    void switchWithOneCameraDoesNothing()
    {
        start({{QString(), CardColours::validFront}});
        bench->open(frontCamera);
        QVERIFY(bench->waitForFrame());
        CameraController *controller = page()->controller();
        bench->tap(QStringLiteral("switchCamera"));
        QCOMPARE(page()->cameraIndex(), 0);
        QCOMPARE(page()->controller(), controller);
        QVERIFY(page()->isCameraReady());
    }

    // iOS judges a still photo, off the UI thread; the photo file does not stay behind.
    void iosJudgesAStill()
    {
        Platform::set(Platform::IOS);
        start({{QString(), CardColours::validFront}});
        bench->open(frontCamera);
        QVERIFY(bench->waitForFrame());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_COMPARE_WITH_TIMEOUT(bench->topRoute(), EKycStepThreeNotifier::frontReviewRoute, 10000);
        QCOMPARE(QDir(bench->cameras().outputDirectory()).entryList(QDir::Files), QStringList());
    }

    void iosStillNeverStays_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::newRow("check fails (card model not loaded), three taps") << false;
        QTest::newRow("page left while the still is taken") << true;
    }

    // The still is an ID photo: whichever way its check ends, it does not stay behind. A page left
    // meanwhile has nothing judged and nothing uploaded.
    void iosStillNeverStays()
    {
        QFETCH(bool, leave);
        Platform::set(Platform::IOS);
        start({{QString(), CardColours::validFront}});
        QTemporaryDir noModels;
        if (!leave)
            AssetDirectory::setPath(noModels.path());
        bench->open(QStringLiteral("/step_three"));
        bench->open(frontCamera);
        QVERIFY(bench->waitForFrame());
        const QDir stills(bench->cameras().outputDirectory());
        if (leave) {
            QFileSystemWatcher watcher({stills.path()});
            QSignalSpy written(&watcher, &QFileSystemWatcher::directoryChanged);
            bench->tap(QStringLiteral("captureButton"));
            pressBack(&bench->shell());
            QCOMPARE(bench->topRoute(), QStringLiteral("/step_three"));
            QTRY_VERIFY(!written.isEmpty());
            QTRY_COMPARE(stills.entryList(QDir::Files), QStringList());
            QCOMPARE(holder().isLoading(), false);
            QVERIFY(bench->received(frontUpload).isEmpty());
        } else {
            for (int tap = 1; tap <= 3; ++tap) {
                bench->tap(QStringLiteral("captureButton"));
                QTRY_COMPARE(bench->console().filter(QStringLiteral("Card check failed: ")).size(), tap);
            }
            QCOMPARE(stills.entryList(QDir::Files), QStringList());
            QCOMPARE(bench->toasts(), QStringList());
        }
    }

    void iosStillFails()
    {
        Platform::set(Platform::IOS);
        FileCameraFaults faults;
        faults.failStill = true;
        start({{QString(), CardColours::validFront}}, faults);
        bench->open(frontCamera);
        QVERIFY(bench->waitForFrame());
        bench->tap(QStringLiteral("captureButton"));
        QTRY_COMPARE(bench->toasts().size(), 1);
        QVERIFY(bench->toasts().at(0).startsWith(QStringLiteral("error: Error occured while taking picture: CameraException(")));
        QCOMPARE(holder().isLoading(), false);
        QVERIFY(bench->received(frontUpload).isEmpty());
    }
};

QTEST_MAIN(TestStepThreeCameraPage)
#include "tst_stepthreecamerapage.moc"
