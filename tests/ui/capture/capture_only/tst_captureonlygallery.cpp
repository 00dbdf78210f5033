// Renders the capture-only ID pages in their states to PNG files (build folder, gallery/capture)
// and checks the dark look around the card window.
#include "LivenessBench.h"

#include "capture/capture_only/CaptureBackIDNotifier.h"
#include "capture/capture_only/CaptureFrontIDNotifier.h"
#include "capture/capture_only/CaptureIDPage.h"
#include "components/Fonts.h"
#include "WaitForTask.h"

#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

// Each slot gets a new LivenessBench from init and loses it in cleanup, so notifier values set in
// front() do not carry into back().
class TestCaptureOnlyGallery final : public QObject
{
    Q_OBJECT

    std::unique_ptr<LivenessBench> bench;

    // qobject_cast yields null when the top page is not a CaptureIDPage; the waits below call
    // through it once the route is open.
    CaptureIDPage *page() { return qobject_cast<CaptureIDPage *>(bench->topPage()); }

private slots:
    // Fonts are registered once for the run, before any bench renders text into a picture.
    void initTestCase() { QVERIFY(Fonts::registerAll()); }
    void init() { bench = std::make_unique<LivenessBench>(); }
    void cleanup() { bench.reset(); }

    void front()
    {
        // The notifier reference stays valid for the bench's life, so setting it after the page
        // opens changes what the next picture shows.
        auto &holder = bench->context().read<CaptureFrontIDNotifier>();
        bench->open(QStringLiteral("/capture_front_id"));
        QVERIFY(bench->waitFor([&] { return page()->isCameraReady(); }));
        QImage screen = bench->picture(QStringLiteral("capture_front_id"));
        // The header is black at 80 % over the preview.
        const QColor header = screen.pixelColor(5, 100);
        QVERIFY2(header.red() < 60 && header.green() < 60 && header.blue() < 60, qPrintable(header.name()));

        holder.setIsCaptureFrontCameraError(true);
        holder.setCaptureFrontCameraErrorMessage(QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân"));
        bench->picture(QStringLiteral("capture_front_id_error"));

        // A solid 400x250 picture stands as the captured card for the uploading state.
        QImage card(400, 250, QImage::Format_RGB32);
        card.fill(QColor(0, 120, 200));
        holder.setCapturedFrontImage(card);
        holder.setIsLoading(true);
        bench->picture(QStringLiteral("capture_front_id_uploading"));
        holder.setIsLoading(false);
        holder.setIsCapturedFrontImage(false);
    }

    void back()
    {
        bench->open(QStringLiteral("/capture_front_id"));
        QVERIFY(bench->waitFor([&] { return page()->isCameraReady(); }));
        // waitForTask blocks until the front page has released its camera, before the route is
        // replaced and the next page opens one.
        waitForTask(page()->releaseCamera());
        // pushReplacement swaps the top route, so page() afterwards casts the new top page.
        bench->shell().navigator().pushReplacement(new CaptureBackID);
        QVERIFY(bench->waitFor([&] { return page()->isCameraReady(); }));
        bench->picture(QStringLiteral("capture_back_id"));
    }
};

QTEST_MAIN(TestCaptureOnlyGallery)
#include "tst_captureonlygallery.moc"
