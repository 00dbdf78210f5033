#include "module/ModuleEntry.h"

#include "platform/camera/LoadedCameraService.h"

#include <QtTest>

using namespace ekyc;

class TestModuleEntry final : public QObject
{
    Q_OBJECT

private slots:
    void qtCameraIsLoadedWhenAskedFor()
    {
        QVERIFY(dynamic_cast<LoadedCameraService *>(createCameraService(QStringLiteral("qt")).get()));
    }

    void unknownChoicesAreRefused_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("empty") << "";
        QTest::newRow("files without folder") << "files:";
        QTest::newRow("unknown kind") << "usb:0";
        QTest::newRow("qt with argument") << "qt:0";
        // The file-fed camera is not the module's: FileCameraService::fromChoice makes it.
        QTest::newRow("files") << "files:/tmp";
        QTest::newRow("video") << "video:/tmp/a.mp4";
    }
    void unknownChoicesAreRefused()
    {
        QFETCH(QString, choice);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, createCameraService(choice));
    }
};

QTEST_MAIN(TestModuleEntry)
#include "tst_moduleentry.moc"
