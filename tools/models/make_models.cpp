// ekyc-make-models: writes the model assets and sample pictures into an assets folder.
#include "FaceDetectorConverter.h"
#include "SamplePictures.h"
#include "StandInClassifier.h"
#include "analysis/tflite/ModelError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTextStream>

using namespace ekyc::models;

namespace {

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves no partial model. Errors are thrown as ModelError, so main handles them all in one catch.
void save(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ekyc::tflite::ModelError(("cannot write " + path).toStdString());
}

// QImage picks the format from the suffix, PNG for these paths.
void save(const QString &path, const QImage &image)
{
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path))
        throw ekyc::tflite::ModelError(("cannot write " + path).toStdString());
}

// Called only with names present in cardClasses, so the loop always returns before Q_UNREACHABLE.
const StandInClass &cardClass(const char *name)
{
    for (const StandInClass &c : cardClasses)
        if (qstrcmp(c.name, name) == 0)
            return c;
    Q_UNREACHABLE();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // libpng complains about the photo's ICC profile; it is read correctly all the same.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes models/ (the face detector converted from MediaPipe's short-range model, the two stand-in "
        "classifiers) and samples/ (pictures that drive the stand-ins) into <assets dir>."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("face_detection_short_range"), QStringLiteral("MediaPipe's model file."));
    parser.addPositionalArgument(QStringLiteral("astronaut"), QStringLiteral("astronaut.png, for the sample face."));
    parser.addPositionalArgument(QStringLiteral("assets"), QStringLiteral("The assets folder to write into."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << parser.helpText();
        return 2;
    }
    // Any ModelError ends the run with exit code 1; files written before the failure stay in
    // place.
    try {
        QFile detector(args[0]);
        if (!detector.open(QIODevice::ReadOnly))
            throw ekyc::tflite::ModelError(("cannot read " + args[0]).toStdString());
        const QImage astronaut(args[1]);
        if (astronaut.isNull())
            throw ekyc::tflite::ModelError(("cannot read " + args[1]).toStdString());
        const QDir assets(args[2]);
        // convert runs before save, so a rejected detector model stops the run before any asset is
        // written.
        save(assets.filePath(faceDetectorAsset), FaceDetectorConverter::convert(detector.readAll()));
        save(assets.filePath(faceLivenessAsset), StandInClassifier::write(faceLivenessClasses));
        save(assets.filePath(cardLivenessAsset), StandInClassifier::write(cardClasses));
        save(assets.filePath(QStringLiteral("samples/card_front.png")), SamplePictures::card(cardClass("valid_front_chip"), true));
        save(assets.filePath(QStringLiteral("samples/card_back.png")), SamplePictures::card(cardClass("valid_back_chip"), false));
        save(assets.filePath(QStringLiteral("samples/face_valid.png")), SamplePictures::faceCrop(astronaut));
    } catch (const ekyc::tflite::ModelError &e) {
        err << "error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
