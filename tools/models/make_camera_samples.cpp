// ekyc-make-camera-samples: writes the frames of the demo's file-fed camera.
#include "CameraSamples.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLoggingCategory>
#include <QTextStream>

using namespace ekyc::models;

namespace {

// mkpath(".") creates the folder and any missing parents. The image is written as JPEG at quality
// 88, and false is returned after reporting, so main stops at the first failure.
bool save(const QDir &folder, const QString &name, const QImage &image, QTextStream &err)
{
    if (!folder.mkpath(QStringLiteral(".")) || !image.save(folder.filePath(name), "JPEG", 88)) {
        err << "error: cannot write " << folder.filePath(name) << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Silences the Qt image I/O logging categories while the input pictures are read.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes <out>/back/1-front and <out>/back/2-back (the sample cards in the card window: the back "
        "camera shows the front card at its first opening, the back card at the next) and <out>/front "
        "(the astronaut turning her head left and right) for the file-fed camera."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("astronaut"), QStringLiteral("astronaut.png"));
    parser.addPositionalArgument(QStringLiteral("samples"), QStringLiteral("The samples folder with card_front.png and card_back.png."));
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("The folder to write into."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    QTextStream err(stderr);
    // Exit code 2 is for wrong usage and 1 for read or write errors.
    if (args.size() != 3) {
        err << parser.helpText();
        return 2;
    }
    const QImage astronaut(args[0]);
    const QImage front(QDir(args[1]).filePath(QStringLiteral("card_front.png")));
    const QImage back(QDir(args[1]).filePath(QStringLiteral("card_back.png")));
    if (astronaut.isNull() || front.isNull() || back.isNull()) {
        err << "error: cannot read the astronaut or the sample cards\n";
        return 1;
    }
    QDir out(args[2]);
    out.removeRecursively(); // no frames of an earlier, longer loop may stay behind
    // The || short-circuits, so the back card is not written once the front card fails.
    if (!save(QDir(out.filePath(QStringLiteral("back/1-front"))), QStringLiteral("card.jpg"), CameraSamples::cardFrame(front), err)
        || !save(QDir(out.filePath(QStringLiteral("back/2-back"))), QStringLiteral("card.jpg"), CameraSamples::cardFrame(back), err))
        return 1;
    const QList<double> turns = CameraSamples::faceTurns();
    const QDir faces(out.filePath(QStringLiteral("front")));
    // Frames are numbered from 1 and zero-padded to three digits (face001.jpg, face002.jpg, ...),
    // so they sort by name in loop order.
    for (int i = 0; i < turns.size(); ++i) {
        if (!save(faces, QStringLiteral("face%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')),
                  CameraSamples::faceFrame(astronaut, turns[i]), err))
            return 1;
    }
    return 0;
}
