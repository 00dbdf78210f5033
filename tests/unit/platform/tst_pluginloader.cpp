// The loader of the module's own plugins and the camera seam on it: a plugin that cannot be loaded
// says why on the console and fails as its seam fails; one that is there loads from the folder beside
// the platform library.
#include "platform/Console.h"
#include "platform/PluginLoader.h"
#include "platform/camera/CameraController.h"
#include "platform/camera/LoadedCameraService.h"
#include "platform/camera/VideoCodecs.h"

#include "WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ekyc;

class TestPluginLoader final : public QObject
{
    Q_OBJECT

    QStringList printed;
    QTemporaryDir folder;

private slots:
    void init()
    {
        printed.clear();
        Console::setSink([this](const QString &line) { printed << line; });
        qputenv(PluginLoader::pathVariable, QFile::encodeName(folder.path()));
    }
    void cleanup()
    {
        qunsetenv(PluginLoader::pathVariable);
        Console::setSink({});
    }

    void missingPluginSaysWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // of the file in the folder; none when empty
        QTest::newRow("no file") << "ekyc_absent" << QByteArray();
        QTest::newRow("not a library") << "ekyc_broken" << QByteArray("not a plugin");
    }
    void missingPluginSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        if (!content.isEmpty()) {
            QFile file(QDir(folder.path()).filePath(QStringLiteral("lib%1.so").arg(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QVERIFY(!PluginLoader::instance(name, QStringLiteral("the thing")));
        QCOMPARE(printed.size(), 1);
        const QString &line = printed.first();
        QVERIFY2(line.startsWith(QStringLiteral("Cannot load the thing (plugin %1, looked in %2): ").arg(name, folder.path())),
                 qPrintable(line));
        // The loader's own reason follows.
        QVERIFY2(line.size() > line.indexOf(QStringLiteral("): ")) + 3, qPrintable(line));
    }

    void missingCameraPluginIsTheCameraServicesFailure()
    {
        LoadedCameraService service(QStringLiteral("ekyc_absent_camera"));
        try {
            waitForTask(service.availableCameras());
            QFAIL("listed cameras without their library");
        } catch (const CameraException &error) {
            QCOMPARE(error.code, QString::fromLatin1(CameraController::cameraError));
            QVERIFY(error.description.contains(QStringLiteral("ekyc_absent_camera")));
        }
        QVERIFY_THROWS_EXCEPTION(
            CameraException, service.createController({{QStringLiteral("0"), CameraLensDirection::back, 0},
                                                       ResolutionPreset::High, false}));
        QCOMPARE(printed.size(), 2);
        QVERIFY2(printed.first().startsWith(QStringLiteral("Cannot load the camera (plugin ekyc_absent_camera")),
                 qPrintable(printed.first()));
    }

    // Without the variable the module looks beside its platform library, where the build puts them.
    void pluginsLoadFromBesideThePlatformLibrary()
    {
        qunsetenv(PluginLoader::pathVariable);
        const QStringList folders = PluginLoader::folders();
        QCOMPARE(folders.size(), 1);
        QCOMPARE(QFileInfo(folders.first()).fileName(), QStringLiteral("ekyc-plugins"));

        waitForTask(PluginLoader::preload(VideoCodecsPlugin::pluginName));
        auto *codecs = PluginLoader::get<VideoCodecsPlugin>(VideoCodecsPlugin::pluginName, QStringLiteral("codecs"));
        QVERIFY(codecs);
        QCOMPARE(PluginLoader::get<VideoCodecsPlugin>(VideoCodecsPlugin::pluginName, QStringLiteral("codecs")), codecs);
        // A plugin of another kind is refused, with the reason.
        QVERIFY(!PluginLoader::get<VideoCodecsPlugin>(LoadedCameraService::qtPluginName, QStringLiteral("codecs")));
        QVERIFY(printed.size() == 1 && printed.first().contains(QLatin1String(EKYC_VIDEO_CODECS_PLUGIN_IID)));

        LoadedCameraService cameras;
        waitForTask(cameras.availableCameras()); // a machine without cameras lists none
        QVERIFY(printed.size() == 1);
    }
};

QTEST_MAIN(TestPluginLoader)
#include "tst_pluginloader.moc"
