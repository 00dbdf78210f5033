// Makes the folder a run of the module or of a camera writes to, writes a file in it, prints the
// file's path and waits to be killed: what tests need to see what a killed app leaves behind. Or
// sweeps as a start does, prints "swept" and waits, to be killed in the middle of the sweep.
//   ekyc_folder_holder module       front.jpg through the module's temporary folder
//   ekyc_folder_holder camera DIR   a still of the file-fed camera showing the pictures in DIR
//   ekyc_folder_holder sweep        the start's sweep of the folders of ended runs

#include "WaitForTask.h"

#include "platform/OwnedTemporaryDirectory.h"
#include "platform/TemporaryDirectory.h"
#include "platform/camera/CameraController.h"
#include "platform/camera/FileCameraService.h"

#include <QCoreApplication>
#include <QTextStream>

#include <memory>

using namespace ekyc;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QString written;
    std::unique_ptr<FileCameraService> cameras;
    std::unique_ptr<CameraController> controller;
    if (arguments == QStringList{QStringLiteral("module")}) {
        written = TemporaryDirectory::writeFile(QStringLiteral("front.jpg"), "a picture of an ID card");
    } else if (arguments.size() == 2 && arguments[0] == u"camera") {
        FileCameraService::Options options;
        options.source = arguments[1];
        cameras = std::make_unique<FileCameraService>(options);
        const QList<CameraDescription> found = waitForTask(cameras->availableCameras());
        controller = cameras->createController({found.first(), ResolutionPreset::High, false});
        waitForTask(controller->initialize());
        written = waitForTask(controller->takePicture());
    } else if (arguments == QStringList{QStringLiteral("sweep")}) {
        OwnedTemporaryDirectory::removeAbandoned();
        written = QStringLiteral("swept");
    } else {
        QTextStream(stderr) << "usage: ekyc_folder_holder module | camera DIR | sweep\n";
        return 2;
    }
    QTextStream(stdout) << written << '\n';
    return app.exec();
}
