#include "StepThreeBench.h"

#include "UiActions.h"
#include "WaitForTask.h"

#include "analysis/ModelAssets.h"
#include "capture/CaptureLayer.h"
#include "capture/card_camera/CardCameraPage.h"
#include "components/Fonts.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/Module.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "platform/Console.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

namespace ekyc::test {

StepThreeBench::StepThreeBench(QList<Camera> cameras, FileCameraFaults faults)
    : m_sandbox(QStringLiteral("capture-id.json"))
{
    Console::setSink([this](const QString &line) { m_console << line; });
    Fonts::registerAll();
    ModelAssets::setDirectory(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets"));
    const auto writeCard = [](const QString &folder, QColor colour) {
        QDir().mkpath(folder);
        QImage card(720, 1280, QImage::Format_RGB32);
        card.fill(colour);
        card.save(folder + QStringLiteral("/card.png"));
    };
    for (const Camera &camera : cameras) {
        const QString folder = m_pictures.filePath(camera.folder);
        if (camera.scenes.isEmpty())
            writeCard(folder, camera.card);
        for (int i = 0; i < camera.scenes.size(); ++i)
            writeCard(folder + QStringLiteral("/scene-%1").arg(i + 1), camera.scenes.at(i));
    }
    FileCameraService::Options options;
    options.source = m_pictures.path();
    m_cameras = std::make_unique<FileCameraService>(options);
    m_cameras->faults() = faults;

    Settings settings = Settings::builtIn();
    settings.baseUrlTest = settings.baseUrlPilot = settings.baseUrlProduction = m_sandbox.baseUrl();
    Module::Options module;
    module.cameraService = m_cameras.get();
    module.settings = settings;
    addCaptureLayer(module);
    m_shell.reset(waitForTask(Module::main(std::move(module))));
    m_shell->resize(375, 812);
    m_shell->show();
    answerUploadsWith({});
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-capture"));
    NavigatorHelper::popUntil(context(), QString()); // empties the process-wide history
}

StepThreeBench::~StepThreeBench()
{
    m_shell.reset();
    // Releases started by the pages' disposal finish before the cameras go.
    QTest::qWait(50);
    Console::setSink({});
}

void StepThreeBench::answerUploadsWith(const QString &partnerCode)
{
    AppConfig::instance().setConfig({}, {}, {}, partnerCode.isEmpty() ? std::nullopt : std::optional(partnerCode), {}, {},
                                    {}, {}, {}, {}, QStringLiteral("dev"));
}

Page *StepThreeBench::open(const QString &route)
{
    NavigatorHelper::pushNamed(context(), route);
    QCoreApplication::processEvents();
    return topPage();
}

Page *StepThreeBench::topPage() const
{
    const Route *top = m_shell->navigator().top();
    return top ? qobject_cast<Page *>(top->widget()) : nullptr;
}

QString StepThreeBench::topRoute() const
{
    const Route *top = m_shell->navigator().top();
    return top ? top->settings().name.value_or(QString()) : QString();
}

QStringList StepThreeBench::routeNames() const
{
    QStringList names;
    for (const Route *route : m_shell->navigator().routes())
        names << route->settings().name.value_or(QString());
    return names;
}

void StepThreeBench::tap(const QString &objectName)
{
    QWidget *target = topPage()->findChild<QWidget *>(objectName);
    QVERIFY2(target, qPrintable(objectName));
    tapAt(m_shell.get(), target->mapTo(m_shell.get(), target->rect().center()));
}

bool StepThreeBench::waitForFrame()
{
    return QTest::qWaitFor([this] {
        auto *page = qobject_cast<CardCameraPage *>(topPage());
        return page && page->isCameraReady() && page->zeMRACameraImage().has_value();
    });
}

QStringList StepThreeBench::toasts() const
{
    QStringList shown;
    for (const QLabel *label : m_shell->findChildren<QLabel *>(QStringLiteral("toastMessage"))) {
        const bool error = label->styleSheet().contains(QStringLiteral("225, 7, 0"));
        shown << (error ? QStringLiteral("error: ") : QStringLiteral("normal: ")) + label->text();
    }
    return shown;
}

QJsonArray StepThreeBench::received(const QString &route) const
{
    QJsonArray requests;
    for (const QJsonValue &request : m_sandbox.received())
        if (request.toObject().value(u"route").toString() == route)
            requests.append(request);
    return requests;
}

} // namespace ekyc::test
