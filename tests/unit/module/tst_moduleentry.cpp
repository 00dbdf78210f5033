#include "module/ModuleEntry.h"

#include "platform/camera/FileCameraService.h"
#include "platform/camera/QtCameraService.h"

#include "WaitForTask.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace ekyc;

class TestModuleEntry final : public QObject
{
    Q_OBJECT

private slots:
    void cameraChoices()
    {
        QVERIFY(dynamic_cast<QtCameraService *>(createCameraService(QStringLiteral("qt")).get()));

        QTemporaryDir dir;
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("a.png"))));
        auto files = createCameraService(QStringLiteral("files:") + dir.path());
        QVERIFY(dynamic_cast<FileCameraService *>(files.get()));
        QCOMPARE(waitForTask(files->availableCameras()).size(), 1);

        // A video camera reads its file: a folder is not one.
        auto video = createCameraService(QStringLiteral("video:") + dir.path());
        QVERIFY_THROWS_EXCEPTION(CameraException, waitForTask(video->availableCameras()));
    }

    void unknownChoicesAreRefused_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("empty") << "";
        QTest::newRow("files without folder") << "files:";
        QTest::newRow("unknown kind") << "usb:0";
        QTest::newRow("qt with argument") << "qt:0";
    }
    void unknownChoicesAreRefused()
    {
        QFETCH(QString, choice);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, createCameraService(choice));
    }
};

QTEST_MAIN(TestModuleEntry)
#include "tst_moduleentry.moc"
