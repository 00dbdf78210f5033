// A camera that cannot be had, on every capture page: the page says so where it tells the customer
// anything (the ID pages' box under the window, the liveness pages' message panel), the console says
// why, the shutter rests, and the way back still leaves.
#include "CaptureBench.h"
#include "FakeHost.h"
#include "GatedCamera.h"
#include "UiActions.h"

#include "capture/CaptureCamera.h"
#include "capture/capture_only/CaptureIDPage.h"
#include "capture/liveness/LivenessPage.h"
#include "capture/liveness/LivenessView.h"
#include "components/InkWell.h"
#include "core/NavigatorHelper.h"
#include "platform/Navigator.h"
#include "platform/camera/LoadedCameraService.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// The three ways a camera can be missing, one per bench: the service lists no device, the camera
// library cannot be loaded, or the listed device refuses to open.
enum class Failure { NoneListed, PluginMissing, Refused };

// The capture layer on cameras that fail one way.
class FailingCameraBench final : public CaptureBench
{
public:
    explicit FailingCameraBench(Failure failure)
        : CaptureBench(QStringLiteral("capture-id.json"))
    {
        // Every failure builds the same phone-sized window, so the pages lay out alike in each
        // row.
        const QSize window(375, 812);
        switch (failure) {
        case Failure::NoneListed:
            // An empty device list, so the gated service has no camera to open.
            start(std::make_unique<GatedCameraService>(QList<CameraDescription>{}), window);
            break;
        case Failure::PluginMissing:
            // The loaded service is pointed at a library name that cannot be loaded, so the data
            // rows expect both the load failure and the empty list on the console.
            start(std::make_unique<LoadedCameraService>(QStringLiteral("ekyc_camera_absent")), window);
            break;
        case Failure::Refused: {
            // With failOpen set, the file camera is listed but opening it fails; the data rows
            // expect this printed as CameraAccessDenied.
            FileCameraFaults faults;
            faults.failOpen = true;
            start({}, faults, window);
            break;
        }
        }
        // Each data row builds a new bench in the same process, so the history is emptied to keep
        // an earlier row's pages from sitting under this row's pages.
        NavigatorHelper::popUntil(context(), QString()); // empties the process-wide history
    }
};

} // namespace

// Registers Failure as a metatype so a QTest data column can carry it.
Q_DECLARE_METATYPE(Failure)

class TestCameraFailure final : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeHost> host;

private slots:
    // Each row gets a new host, and cleanup destroys it before the next row starts.
    void init() { host = std::make_unique<FakeHost>(); }
    void cleanup() { host.reset(); }

    void toldOnThePage_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("page");
        // Each must be on a console line.
        QTest::addColumn<QStringList>("printed");

        // Five entries are routes opened by path; "capture-only back" has no leading slash, so
        // toldOnThePage pushes a CaptureBackID page for it instead.
        const QStringList pages{QStringLiteral("/step_three_front_camera"), QStringLiteral("/step_three_back_camera"),
                                QStringLiteral("/capture_front_id"), QStringLiteral("capture-only back"),
                                QStringLiteral("/step_three_liveness"), QStringLiteral("/capture_liveness")};
        for (const QString &page : pages) {
            QTest::addRow("no camera listed, %s", qPrintable(page))
                << Failure::NoneListed << page << QStringList{QStringLiteral("No camera listed")};
            QTest::addRow("camera plugin missing, %s", qPrintable(page))
                << Failure::PluginMissing << page
                << QStringList{QStringLiteral("The camera library ekyc_camera_absent cannot be loaded"),
                               QStringLiteral("No camera listed")};
            QTest::addRow("camera refused, %s", qPrintable(page))
                << Failure::Refused << page
                << QStringList{QStringLiteral("CameraAccessDenied, Camera access permission was denied.")};
        }
    }

    void toldOnThePage()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, page);
        QFETCH(QStringList, printed);
        FailingCameraBench bench(failure);
        // The flow's pages lead back to the introduction.
        bench.open(QStringLiteral("/step_three"));
        // A leading slash marks a route to open; anything else stands for the pushed capture-only
        // back page.
        if (page.startsWith(u'/'))
            bench.open(page);
        else
            bench.shell().navigator().push(new CaptureBackID);
        // Lets pending events run so the opened or pushed page is on top before it is read.
        QCoreApplication::processEvents();
        // Held in a QPointer so the check after the tap stays valid even if leaving deletes the
        // page.
        const QPointer<Page> shown = bench.topPage();
        QVERIFY(shown);

        InkWell *way = nullptr;
        // Liveness pages report in the view's message panel and leave by its close button; every
        // other page shows the cardError label, disables captureButton and leaves by backArrow.
        if (auto *liveness = qobject_cast<LivenessPage *>(shown.data())) {
            // QTRY_COMPARE, because the camera failure reaches the page only after later turns of
            // the event loop.
            QTRY_COMPARE(liveness->view()->messageText(), CaptureCamera::cannotOpenText);
            way = liveness->view()->closeButton();
        } else {
            auto *error = shown->findChild<QLabel *>(QStringLiteral("cardError"));
            QTRY_VERIFY(error->isVisible());
            QCOMPARE(error->text(), CaptureCamera::cannotOpenText);
            QVERIFY(!shown->findChild<InkWell *>(QStringLiteral("captureButton"))->isEnabled());
            way = shown->findChild<InkWell *>(QStringLiteral("backArrow"));
        }
        // Every expected cause must match at least one console line, and a failure names the
        // missing cause.
        for (const QString &cause : printed)
            QVERIFY2(!bench.console().filter(cause).isEmpty(), qPrintable(cause));

        // Taps the centre of the exit control after mapping it into the shell's coordinates, as a
        // finger would.
        tapAt(&bench.shell(), way->mapTo(&bench.shell(), way->rect().center()));
        // Leaving means the top page is no longer the one that showed the error.
        QTRY_VERIFY(bench.topPage() != shown.data());
    }
};

QTEST_MAIN(TestCameraFailure)
#include "tst_camerafailure.moc"
