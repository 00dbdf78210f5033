/*
 * Tests the card review page that an upload brings up. A helper sets the sandbox answer, runs the
 * notifier's front or back upload from a page of its own and lets events settle; tests then read
 * the visible label rows or tap retake and continue. A FakeHost records the events the module
 * reports, and its calls are cleared before each tap so that only the tap's calls are compared.
 * Host and bench are rebuilt for every slot; the navigation history is process-wide, so the
 * bench's constructor empties it.
 */
#include "FakeHost.h"
#include "StepThreeBench.h"
#include "WaitForTask.h"

#include "capture/step_three/CameraReviewPage.h"
#include "capture/step_three/EKycStepThreeNotifier.h"
#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "components/EKycLabelInfo.h"
#include "core/NavigatorHelper.h"

#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

const QString frontCamera = QStringLiteral("/step_three_front_camera");
const QString backCamera = QStringLiteral("/step_three_back_camera");

QImage photo(QColor colour)
{
    // The photo has one colour all over, so a single pixel tells which photo a review kept.
    QImage image(723, 480, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

} // namespace

class TestCameraReviewPage final : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeHost> host;
    std::unique_ptr<StepThreeBench> bench;

    EKycStepThreeNotifier &holder() { return bench->context().read<EKycStepThreeNotifier>(); }

    // Uploads a photo of the side as its camera page would; the review replaces the page.
    void uploaded(bool front, const QString &answer = {}, QColor colour = Qt::darkCyan)
    {
        bench->answerUploadsWith(answer);
        // Both sides start from this same page route; only its context is handed to the upload.
        Page *from = bench->open(QStringLiteral("/step_four_point_one"));
        // This release callback finishes at once; these tests never check when the camera is
        // released.
        auto release = []() -> QCoro::Task<> { co_return; };
        auto task = front ? holder().uploadImageFront(from->context(), photo(colour), release)
                          : holder().uploadImageBack(from->context(), photo(colour), release);
        waitForTask(std::move(task), 10000);
        // Runs pending events once after the upload task ends, before tests read the top page.
        QCoreApplication::processEvents();
    }

    // The label rows as "title: value", the hidden ones left out.
    QStringList rows()
    {
        QStringList shown;
        // Rows keep findChildren's order and are compared as ordered lists. isVisibleTo judges
        // visibility relative to the page, so the filter works even when the page itself is not on
        // screen.
        for (const EKycLabelInfo *label : bench->topPage()->findChildren<EKycLabelInfo *>())
            if (label->isVisibleTo(bench->topPage()))
                shown << label->title() + QStringLiteral(": ") + label->value();
        return shown;
    }

private slots:
    void init()
    {
        host = std::make_unique<FakeHost>();
        bench = std::make_unique<StepThreeBench>();
    }
    void cleanup()
    {
        bench.reset();
        host.reset();
    }

    void frontReviewShowsWhatTheServerRead()
    {
        uploaded(true);
        QCOMPARE(bench->topRoute(), EKycStepThreeNotifier::frontReviewRoute);
        QCOMPARE(rows(), (QStringList{"Họ và tên: NGUYỄN VĂN AN", "Số CMND/ CCCD: 001099012345", "Ngày sinh: 01/01/1990"}));
    }

    void backReviewShowsTheFrontsExpiry_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("new card") << "" << QStringList{"Ngày cấp: 15/08/2021", "Ngày hết hạn: 01/01/2035",
                                                        "Nơi cấp: Cục Cảnh sát quản lý hành chính về trật tự xã hội"};
        // The old card's back carries no expiry.
        QTest::newRow("old_back") << "old_back" << QStringList{"Ngày cấp: 03/03/2010", "Nơi cấp: Công an tỉnh Hà Tây"};
    }
    void backReviewShowsTheFrontsExpiry()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, shown);
        // The front goes first so that the back review has the front's answer to take its expiry
        // from.
        uploaded(true);
        uploaded(false, answer);
        QCOMPARE(bench->topRoute(), EKycStepThreeNotifier::backReviewRoute);
        QCOMPARE(rows(), shown);
    }

    // A host may name a review as its first screen: nothing read yet, empty values.
    void reviewWithoutAnAnswer()
    {
        bench->open(EKycStepThreeNotifier::backReviewRoute);
        QCOMPARE(rows(), (QStringList{"Ngày cấp: ", "Ngày hết hạn: ", "Nơi cấp: "}));
    }

    void retake_data()
    {
        QTest::addColumn<bool>("front");
        QTest::addColumn<bool>("cameraInHistory");
        QTest::newRow("front, camera page replaced by the review") << true << false;
        QTest::newRow("front, camera page still in the history") << true << true;
        QTest::newRow("back, camera page replaced by the review") << false << false;
    }

    // "Chụp lại" announces the retake once, clears the live photo (the review's stays) and brings
    // the camera page back: popped back to when it is in the history, else in place of the review.
    void retake()
    {
        QFETCH(bool, front);
        QFETCH(bool, cameraInHistory);
        const QString camera = front ? frontCamera : backCamera;
        // Puts the camera route in the history before the upload, so the retake can pop back to it
        // instead of replacing the review.
        if (cameraInHistory)
            NavigatorHelper::addRoute(camera);
        uploaded(front, {}, Qt::magenta);
        (front ? holder().setIsCapturedFrontImage(true) : holder().setIsCapturedBackImage(true));
        // Drops the upload's host calls, leaving only what the retake reports.
        host->clearCalls();
        auto *review = qobject_cast<CameraReviewPage *>(bench->topPage());
        QVERIFY(review);
        bench->tap(QStringLiteral("retakeButton"));

        // Polled with QTRY because the event may reach the host after the tap; exactly one event
        // call is expected.
        QTRY_COMPARE(host->methods(QStringLiteral("event")),
                 QStringList{front ? "REGISTER_eKYC_OCR_CMND_F_RETRY" : "REGISTER_eKYC_OCR_CMND_B_RETRY"});
        QCOMPARE(front ? holder().isCapturedFrontImage() : holder().isCapturedBackImage(), false);
        QCOMPARE((front ? holder().reviewFrontImage() : holder().reviewBackImage()).pixelColor(0, 0), QColor(Qt::magenta));
        QCOMPARE(NavigatorHelper::routingHistory().last(), camera);
        // The review is replaced only when no camera page was in the history, so only then is the
        // camera the top route.
        if (!cameraInHistory)
            QCOMPARE(bench->topRoute(), camera);
    }

    // "Tiếp tục" announces itself once and pushes the next step over the review, which a pop shows again.
    void proceed_data()
    {
        QTest::addColumn<bool>("front");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("next");
        QTest::newRow("front") << true << "REGISTER_eKYC_OCR_CMND_F" << backCamera;
        // After the back side, continuing leads to the liveness instruction route instead of
        // another camera.
        QTest::newRow("back") << false << "REGISTER_eKYC_OCR_CMND_B" << "/step_three_liveeness_instruction";
    }
    void proceed()
    {
        QFETCH(bool, front);
        QFETCH(QString, event);
        QFETCH(QString, next);
        uploaded(front);
        // Remembered so that the pop at the end can be shown to bring this same review back.
        const QString review = bench->topRoute();
        host->clearCalls();
        bench->tap(QStringLiteral("continueButton"));
        QTRY_COMPARE(host->methods(QStringLiteral("event")), QStringList{event});
        QCOMPARE(bench->topRoute(), next);
        NavigatorHelper::pop(bench->context());
        QTRY_COMPARE(bench->topRoute(), review);
    }
};

QTEST_MAIN(TestCameraReviewPage)
#include "tst_camerareviewpage.moc"
