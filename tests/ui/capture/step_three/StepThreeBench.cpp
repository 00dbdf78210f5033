/*
 * Prepares the step-three capture module for widget tests. It writes one-colour 720 by 1280 card
 * pictures into the file-fed camera's folders and starts the module in a 375 by 812 shell with the
 * given camera faults. It then selects the sandbox's default upload answer, stores a token value
 * and empties the shared navigation history. The other methods let tests switch the upload answer,
 * list the navigator's route names, tap a named widget on the top page and wait for a camera
 * frame.
 */
#include "StepThreeBench.h"

#include "UiActions.h"

#include "capture/card_camera/CardCameraPage.h"
#include "components/Fonts.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/NavigatorHelper.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace ekyc::test {

StepThreeBench::StepThreeBench(QList<Camera> cameras, FileCameraFaults faults)
    : CaptureBench(QStringLiteral("capture-id.json"))
{
    Fonts::registerAll();
    const auto writeCard = [](const QString &folder, QColor colour) {
        QDir().mkpath(folder);
        QImage card(720, 1280, QImage::Format_RGB32);
        card.fill(colour);
        card.save(folder + QStringLiteral("/card.png"));
    };
    for (const Camera &camera : cameras) {
        const QString folder = picturesFolder().filePath(camera.folder);
        // A camera without scenes gets one card.png. A camera with scenes gets folders scene-1,
        // scene-2 and so on, one per colour, and its card colour is not written.
        if (camera.scenes.isEmpty())
            writeCard(folder, camera.card);
        for (int i = 0; i < camera.scenes.size(); ++i)
            writeCard(folder + QStringLiteral("/scene-%1").arg(i + 1), camera.scenes.at(i));
    }
    start({}, faults, {375, 812});
    answerUploadsWith({});
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-capture"));
    NavigatorHelper::popUntil(context(), QString()); // empties the process-wide history
}

void StepThreeBench::answerUploadsWith(const QString &partnerCode)
{
    // An empty code becomes std::nullopt, so the default answer is picked by sending no partner
    // code at all rather than an empty one.
    AppConfig::instance().setConfig({}, {}, {}, partnerCode.isEmpty() ? std::nullopt : std::optional(partnerCode), {}, {},
                                    {}, {}, {}, {}, QStringLiteral("dev"));
}

QStringList StepThreeBench::routeNames() const
{
    QStringList names;
    for (const Route *route : shell().navigator().routes())
        names << route->settings().name.value_or(QString());
    return names;
}

void StepThreeBench::tap(const QString &objectName)
{
    QWidget *target = topPage()->findChild<QWidget *>(objectName);
    QVERIFY2(target, qPrintable(objectName));
    tapAt(&shell(), target->mapTo(&shell(), target->rect().center()));
}

bool StepThreeBench::waitForFrame()
{
    return QTest::qWaitFor([this] {
        auto *page = qobject_cast<CardCameraPage *>(topPage());
        // True only while the top page is a CardCameraPage whose camera is ready and holds an
        // image; qWaitFor gives up after its default five seconds.
        return page && page->isCameraReady() && page->zeMRACameraImage().has_value();
    });
}

} // namespace ekyc::test
