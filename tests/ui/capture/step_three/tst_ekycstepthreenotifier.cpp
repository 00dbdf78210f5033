/*
 * Exercises EKycStepThreeNotifier's front and back card uploads against the sandbox's ID-upload
 * answers. Each upload starts from a page of its own, with a release callback that logs the top
 * route. A slot then checks the notifier's loading, captured and error state, the toasts, the top
 * route and the requests the sandbox received. The answer is chosen with answerUploadsWith before
 * uploading, and time limits that a slot lowers are restored in cleanup. Other slots cover
 * timeouts, a dropped second upload, a page left mid-upload, the kept review photo and setter
 * notifications.
 */
#include "StepThreeBench.h"
#include "WaitForTask.h"

#include "api/ApiHelper.h"
#include "capture/step_three/EKycStepThreeNotifier.h"
#include "platform/TemporaryDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

namespace {

// These are the routes as the sandbox records them, method first; received() is looked up by these
// exact strings.
const QString frontRoute = QStringLiteral("POST user-api/lead-auth/private/api/pid/front");
const QString backRoute = QStringLiteral("POST user-api/lead-auth/private/api/pid/back");
const QString failureText = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
const QString timeoutText = QStringLiteral("Không thể kết nối được máy chủ, vui lòng thử lại sau");

QImage cardPhoto(QColor colour = QColor(30, 90, 160))
{
    QImage photo(640, 397, QImage::Format_RGBA8888);
    photo.fill(colour);
    return photo;
}

} // namespace

class TestEKycStepThreeNotifier final : public QObject
{
    Q_OBJECT

    std::unique_ptr<StepThreeBench> bench;
    QStringList events; // what happened, in order: "release", "navigate <route>"

    EKycStepThreeNotifier &holder() { return bench->context().read<EKycStepThreeNotifier>(); }

    // The entry records the top route at release time. That lets a test tell that the camera was
    // released while the upload's page was still on top, before the review was pushed.
    EKycStepThreeNotifier::ReleaseCamera recordingRelease()
    {
        return [this]() -> QCoro::Task<> {
            events << QStringLiteral("release with %1 on top").arg(bench->topRoute());
            return []() -> QCoro::Task<> { co_return; }();
        };
    }

    void upload(bool front, const QImage &photo)
    {
        // A page of its own: the upload navigates from it.
        Page *page = bench->open(front ? QStringLiteral("/step_four_point_one") : QStringLiteral("/step_four_point_two"));
        auto task = front ? holder().uploadImageFront(page->context(), photo, recordingRelease())
                          : holder().uploadImageBack(page->context(), photo, recordingRelease());
        waitForTask(std::move(task), 10000);
    }

private slots:
    void init()
    {
        bench = std::make_unique<StepThreeBench>();
        events.clear();
    }
    void cleanup()
    {
        // Limits changed by a slot are reset here, to 60 s overall and the default for uploads, so
        // the next slot starts from them.
        ApiHelper::setTimeLimit(60s);
        ApiHelper::setUploadTimeLimit(ApiHelper::defaultUploadTimeLimit);
        bench.reset();
    }

    void answers_data()
    {
        QTest::addColumn<bool>("front");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("errorText"); // empty: the review opens
        QTest::addColumn<QStringList>("toasts");

        const QStringList none;
        // Server errors (the 500 answers and the HTML page) raise an error toast with the generic
        // text; the not-JSON answer fails without a toast.
        const QStringList serverError{"error: " + failureText};
        QTest::newRow("front SUCCESS") << true << "" << "" << none;
        QTest::newRow("front FAIL") << true << "FAIL" << "Ảnh mặt trước bị mờ" << none;
        // The front reads its status in any case, so fail and Fail also fail, each answer carrying
        // its own reason.
        QTest::newRow("front fail, any case") << true << "fail" << "Ảnh bị lóa" << none;
        QTest::newRow("front Fail, any case") << true << "Fail" << "Không đọc được số CCCD" << none;
        // A missing status is no failure, so the review opens.
        QTest::newRow("front without status") << true << "no-status" << "" << none;
        QTest::newRow("front 500 with its message") << true << "http-500" << "Lỗi hệ thống" << serverError;
        // A 500 whose body claims success still fails. It shows the generic text instead of a
        // message from the body, as in the row above.
        QTest::newRow("front 500 claiming success") << true << "http-500-success" << failureText << serverError;
        QTest::newRow("front HTML page") << true << "html" << failureText << serverError;
        QTest::newRow("front not JSON") << true << "not-json" << failureText << none;
        QTest::newRow("back SUCCESS") << false << "" << "" << none;
        QTest::newRow("back FAIL") << false << "FAIL" << "Ảnh mặt sau bị mờ" << none;
        // The back compares the status as sent: a lower-case "fail" is no failure there.
        QTest::newRow("back fail, as sent") << false << "fail" << "" << none;
        QTest::newRow("back HTML page") << false << "html" << failureText << serverError;
    }

    // Each answer either opens the side's review, after the camera is released, or leaves the camera
    // page with the reason under the frame, the photo gone and nothing busy, so the customer can retake.
    void answers()
    {
        QFETCH(bool, front);
        QFETCH(QString, answer);
        QFETCH(QString, errorText);
        QFETCH(QStringList, toasts);

        bench->answerUploadsWith(answer);
        const QString pageRoute = front ? "/step_four_point_one" : "/step_four_point_two";
        const QString review = front ? EKycStepThreeNotifier::frontReviewRoute : EKycStepThreeNotifier::backReviewRoute;
        upload(front, cardPhoto());

        // These hold on every row: the upload leaves nothing loading, the side not captured and
        // its live photo cleared.
        QCOMPARE(holder().isLoading(), false);
        QCOMPARE(front ? holder().isCapturedFrontImage() : holder().isCapturedBackImage(), false);
        QVERIFY((front ? holder().capturedFrontImage() : holder().capturedBackImage()).isNull());
        QCOMPARE(bench->toasts(), toasts);
        const bool isError = front ? holder().isCaptureFrontCameraError() : holder().isCaptureBackCameraError();
        const QString shownText = front ? holder().captureFrontCameraErrorMessage() : holder().captureBackCameraErrorMessage();
        if (errorText.isEmpty()) {
            QCOMPARE(isError, false);
            QCOMPARE(shownText, QString());
            // Exactly one release happens, taken while the upload's page was still on top, so the
            // camera is freed before the review opens.
            QCOMPARE(events, QStringList{"release with " + pageRoute + " on top"});
            QCOMPARE(bench->topRoute(), review);
        } else {
            QCOMPARE(isError, true);
            QCOMPARE(shownText, errorText);
            // On failure the camera is never released and the page stays, ready for a retake.
            QCOMPARE(events, QStringList());
            QCOMPARE(bench->topRoute(), pageRoute);
        }
    }

    void timeOutShowsTheClientsMessage()
    {
        // A 300 ms upload limit against the slow answer forces the timeout. The frame then shows
        // the client's own text, while the toast still carries the generic failure.
        ApiHelper::setUploadTimeLimit(300ms);
        bench->answerUploadsWith(QStringLiteral("slow"));
        upload(true, cardPhoto());
        QCOMPARE(holder().captureFrontCameraErrorMessage(), timeoutText);
        QCOMPARE(holder().isCaptureFrontCameraError(), true);
        QCOMPARE(holder().isLoading(), false);
        QCOMPARE(bench->toasts(), QStringList{"error: " + failureText});
    }

    // The server gets the photo as a JPEG part "file" named "<side>.jpeg", with the token; the file
    // written for it is gone once sent, and the folder it was in is the module's private one.
    void sendsThePhotoAndKeepsNoFile_data()
    {
        QTest::addColumn<bool>("front");
        QTest::newRow("front") << true;
        QTest::newRow("back") << false;
    }
    void sendsThePhotoAndKeepsNoFile()
    {
        QFETCH(bool, front);
        const QImage photo = cardPhoto(QColor(200, 40, 40));
        upload(front, photo);

        const QJsonArray requests = bench->received(front ? frontRoute : backRoute);
        QCOMPARE(requests.size(), 1);
        const QJsonObject request = requests.at(0).toObject();
        QCOMPARE(request.value(u"rejected"), QJsonValue());
        const QJsonObject part = request.value(u"parts").toArray().at(0).toObject();
        QCOMPARE(part.value(u"name").toString(), QStringLiteral("file"));
        QCOMPARE(part.value(u"filename").toString(), front ? QStringLiteral("front.jpeg") : QStringLiteral("back.jpeg"));
        QCOMPARE(part.value(u"contentType").toString(), QStringLiteral("file/jpeg"));
        // The part body is the base64 of the JPEG bytes; decoding it must give back a picture of
        // the photo's size.
        const QImage sent = QImage::fromData(QByteArray::fromBase64(part.value(u"contentBase64").toString().toLatin1()), "JPG");
        QCOMPARE(sent.size(), photo.size());
        // JPEG is lossy, so the red of the pixel near the centre only needs to be within 5 of the
        // 200 sent.
        QVERIFY(qAbs(QColor(sent.pixel(320, 200)).red() - 200) < 6);

        const QFileInfo folder(TemporaryDirectory::path());
        // Neither group nor others may read or search the module's temporary folder.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        // The folder is empty after the upload, so the written JPEG was removed.
        QCOMPARE(QDir(folder.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The review keeps the last photo of the side while the live one is cleared; a second upload
    // replaces the photo and the answer.
    void reviewKeepsTheLastPhoto()
    {
        upload(true, cardPhoto(Qt::red));
        QCOMPARE(holder().reviewFrontImage().pixelColor(1, 1), QColor(Qt::red));
        // Clearing the live photo leaves the review's copy in place.
        holder().clearCapturedFrontImage();
        QCOMPARE(holder().reviewFrontImage().pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(holder().captureFrontResponseModel()->data.name, QStringLiteral("NGUYỄN VĂN AN"));

        // A failing second upload still replaces both the review photo and the stored answer,
        // whose name is then empty.
        bench->answerUploadsWith(QStringLiteral("FAIL"));
        upload(true, cardPhoto(Qt::blue));
        QCOMPARE(holder().reviewFrontImage().pixelColor(1, 1), QColor(Qt::blue));
        QCOMPARE(holder().captureFrontResponseModel()->status, QStringLiteral("FAIL"));
        QCOMPARE(holder().captureFrontResponseModel()->data.name, QString());
    }

    // A second upload while one runs is dropped.
    void oneUploadAtATime()
    {
        bench->answerUploadsWith(QStringLiteral("slow"));
        Page *page = bench->open(QStringLiteral("/step_four_point_one"));
        // Against the slow answer the first upload stays running, so isLoading is true when the
        // second one starts.
        auto first = holder().uploadImageFront(page->context(), cardPhoto(), recordingRelease());
        QVERIFY(holder().isLoading());
        // The second call returns without sending anything. Loading stays set, the live photo
        // keeps the first photo's colour and the server sees one request.
        waitForTask(holder().uploadImageFront(page->context(), cardPhoto(Qt::green), recordingRelease()));
        QVERIFY(holder().isLoading());
        QCOMPARE(holder().capturedFrontImage().pixelColor(1, 1), cardPhoto().pixelColor(1, 1));
        waitForTask(std::move(first), 10000);
        QCOMPARE(bench->received(frontRoute).size(), 1);
        QCOMPARE(holder().isLoading(), false);
    }

    // The page is gone when the answer comes: nothing is navigated, nothing stays busy.
    void pageLeftDuringTheUpload()
    {
        Page *page = bench->open(QStringLiteral("/step_four_point_one"));
        auto task = holder().uploadImageFront(page->context(), cardPhoto(), recordingRelease());
        // Pops the upload's page before the answer arrives; the upload must then leave the
        // navigator at the root and clear loading.
        bench->shell().navigator().pop();
        waitForTask(std::move(task), 10000);
        QCOMPARE(bench->topRoute(), QStringLiteral("/"));
        QCOMPARE(holder().isLoading(), false);
    }

    void settersNotify()
    {
        int notified = 0;
        connect(&holder(), &ChangeNotifier::changed, this, [&] { ++notified; });
        holder().setZeMRACameraImage({});
        // Setting isLoading to its current value still emits changed, so two setter calls give
        // exactly two notifications.
        holder().setIsLoading(holder().isLoading());
        QCOMPARE(notified, 2);
        holder().setCapturedBackImage(cardPhoto());
        // Clearing the back photo resets its captured flag while the review copy stays.
        holder().clearCapturedBackImage();
        QCOMPARE(holder().isCapturedBackImage(), false);
        QVERIFY(!holder().reviewBackImage().isNull());
    }
};

QTEST_MAIN(TestEKycStepThreeNotifier)
#include "tst_ekycstepthreenotifier.moc"
