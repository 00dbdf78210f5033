/*
 * Tests CardValidation's side rule and its path from camera frames, photos and plain images to the
 * callback. A card scene is a solid block in the colour models::cardClasses gives a class, placed
 * exactly under the card mask of an upright 720 x 1280 picture. It is then turned into the frame a
 * sensor of the given orientation delivers, and the card model from the build's assets reports
 * that class. RecordingCallBack stores every answer in order. cleanup restores Android after each
 * test, because one test switches to iOS.
 */
#include "AnalysisFixtures.h"
#include "StandInClassifier.h"
#include "analysis/CardValidation.h"
#include "platform/Platform.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace ekyc;
using namespace AnalysisFixtures;

namespace {

struct Picture
{
    QSize size;
    std::optional<CardValidationClass> validationClass;
    bool isValid;
};

class RecordingCallBack final : public CardValidationCallBack
{
public:
    QList<Picture> pictures;

    void takePicture(const QImage &image, std::optional<CardValidationClass> validationClass, bool isValid) override
    {
        // Records the image's size only, not its pixels.
        pictures.append({image.size(), validationClass, isValid});
    }
};

QColor colourOf(CardValidationClass c)
{
    // Indexes cardClasses by the enum's numeric value, so the enum order must match the table's
    // order.
    return models::cardClasses[std::size_t(c)].colour();
}

// An upright picture of a card in that class's colour exactly under the card mask, on the
// background class's colour.
QImage cardScene(CardValidationClass c)
{
    QImage card(cardCrop.size(), QImage::Format_RGBA8888);
    card.fill(colourOf(c));
    // cardCrop is where cardScreen's mask lands in the upright picture, so the mask sees only the
    // card.
    return upright(colourOf(CardValidationClass::invalid_background), {{card, cardCrop}});
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// A JPEG whose pixels are stored turned anticlockwise, with EXIF orientation 6 asking to turn them back.
QByteArray sidewaysJpeg(const QImage &upright)
{
    const QByteArray plain = jpeg(ImageUtils::rotate(upright, 270));
    // The length 36 is passed explicitly because the bytes contain zeros, which would end a plain
    // C string early.
    const QByteArray exif("\xFF\xE1\x00\x22" "Exif\0\0" "MM\0*\0\0\0\x08" "\0\x01" "\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                          "\0\0\0\0",
                          36);
    // The segment goes right after the first two bytes, the JPEG start-of-image marker, and the
    // rest of the file follows.
    return plain.left(2) + exif + plain.mid(2);
}

} // namespace

class TestCardValidation final : public QObject
{
    Q_OBJECT

    std::shared_ptr<tflite::Interpreter> m_model;

private slots:
    void initTestCase()
    {
        useBuildAssets();
        m_model = ModelAssets::load(ModelAssets::cardLiveness);
    }

    // Puts the platform back after every test, so iosFramesAreNotTurned cannot leak iOS into later
    // tests.
    void cleanup() { Platform::set(Platform::Android); }

    void sideRule_data()
    {
        QTest::addColumn<CardValidationClass>("classified");
        QTest::addColumn<ValidationStep>("step");
        QTest::addColumn<CardValidationClass>("reported");
        QTest::addColumn<bool>("valid");
        using C = CardValidationClass;
        const auto front = ValidationStep::CARDFRONT, back = ValidationStep::CARDBACK;
        // Front-side classes pass only at CARDFRONT and back-side ones only at CARDBACK; otherwise
        // they are reported as invalid_SIDE. A passport passes at either step. Invalid classes are
        // reported unchanged and do not pass.
        QTest::newRow("front CCCD at front") << C::valid_front_CCCD << front << C::valid_front_CCCD << true;
        QTest::newRow("front CMND at front") << C::valid_front_CMND << front << C::valid_front_CMND << true;
        QTest::newRow("front chip at front") << C::valid_front_chip << front << C::valid_front_chip << true;
        QTest::newRow("back CMND at front") << C::valid_back_CMND << front << C::invalid_SIDE << false;
        QTest::newRow("back chip at back") << C::valid_back_chip << back << C::valid_back_chip << true;
        QTest::newRow("front CCCD at back") << C::valid_front_CCCD << back << C::invalid_SIDE << false;
        QTest::newRow("passport at front") << C::valid_PASSPORT << front << C::valid_PASSPORT << true;
        QTest::newRow("passport at back") << C::valid_PASSPORT << back << C::valid_PASSPORT << true;
        QTest::newRow("spotlight") << C::invalid_spotlight_CCCD_front << front << C::invalid_spotlight_CCCD_front
                                   << false;
        QTest::newRow("background") << C::invalid_background << back << C::invalid_background << false;
    }

    void sideRule()
    {
        QFETCH(CardValidationClass, classified);
        QFETCH(ValidationStep, step);
        QFETCH(CardValidationClass, reported);
        QFETCH(bool, valid);
        // Both rules are static and are checked here without any model.
        QCOMPARE(CardValidation::validation(classified, step), valid);
        QCOMPARE(CardValidation::reportedClass(classified, step), reported);
    }

    void cameraFrames_data()
    {
        QTest::addColumn<CardValidationClass>("card");
        QTest::addColumn<ValidationStep>("step");
        QTest::addColumn<CardValidationClass>("reported");
        QTest::addColumn<bool>("valid");
        using C = CardValidationClass;
        QTest::newRow("front") << C::valid_front_chip << ValidationStep::CARDFRONT << C::valid_front_chip << true;
        QTest::newRow("back shown at front") << C::valid_back_CCCD << ValidationStep::CARDFRONT << C::invalid_SIDE
                                             << false;
        QTest::newRow("passport at back") << C::valid_PASSPORT << ValidationStep::CARDBACK << C::valid_PASSPORT << true;
        QTest::newRow("glare") << C::invalid_spotlight_CMND_back << ValidationStep::CARDBACK
                               << C::invalid_spotlight_CMND_back << false;
    }

    void cameraFrames()
    {
        QFETCH(CardValidationClass, card);
        QFETCH(ValidationStep, step);
        RecordingCallBack callBack;
        CardValidation validation(cardScreen(step), callBack, m_model);
        // 90 matches the back camera's orientation in cardScreen, so the analysis turns the frame
        // upright again.
        validation.detect(sensorFrame(cardScene(card), 90));
        QCOMPARE(callBack.pictures.size(), 1);
        // The 589 x 365 crop reaches the screen 480 high.
        QCOMPARE(callBack.pictures[0].size, QSize(775, 480));
        QTEST(*callBack.pictures[0].validationClass, "reported");
        QTEST(callBack.pictures[0].isValid, "valid");
    }

    void sensorOrientationFollowsTheCamera()
    {
        // Turned the wrong way the mask sees mostly background: no valid card.
        RecordingCallBack callBack;
        CardValidation validation(cardScreen(ValidationStep::CARDFRONT), callBack, m_model);
        // This frame comes from a 270-degree sensor, while the screen still describes the back
        // camera at 90.
        const CameraImage frame = sensorFrame(cardScene(CardValidationClass::valid_front_CMND), 270);
        validation.detect(frame);
        QVERIFY(!callBack.pictures[0].isValid);
        // With a camera at 270, the same frame is turned upright and the card is read.
        validation.changeCamera({QStringLiteral("front"), CameraLensDirection::front, 270});
        validation.detect(frame);
        QCOMPARE(*callBack.pictures[1].validationClass, CardValidationClass::valid_front_CMND);
        QVERIFY(callBack.pictures[1].isValid);
    }

    void iosFramesAreNotTurned()
    {
        Platform::set(Platform::IOS);
        RecordingCallBack callBack;
        CardValidation validation(cardScreen(ValidationStep::CARDBACK), callBack, m_model);
        // A BGRA frame of the upright scene itself, with no sensor rotation applied.
        validation.detect(CameraFrames::bgra8888(cardScene(CardValidationClass::valid_back_CMND)));
        QCOMPARE(*callBack.pictures[0].validationClass, CardValidationClass::valid_back_CMND);
        QVERIFY(callBack.pictures[0].isValid);
    }

    void photoIsTurnedUprightBeforeTheCrop()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("still.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sidewaysJpeg(cardScene(CardValidationClass::valid_front_CCCD)));
        file.close();
        RecordingCallBack callBack;
        CardValidation validation(cardScreen(ValidationStep::CARDFRONT), callBack, m_model);
        // The EXIF orientation must be applied before cropping; otherwise the mask would cover a
        // sideways card.
        validation.detectFromFile(path);
        QCOMPARE(callBack.pictures.size(), 1);
        QCOMPARE(*callBack.pictures[0].validationClass, CardValidationClass::valid_front_CCCD);
        QVERIFY(callBack.pictures[0].isValid);
    }

    void noImageIsAnsweredEmpty()
    {
        RecordingCallBack callBack;
        CardValidation validation(cardScreen(ValidationStep::CARDFRONT), callBack, m_model);
        // A null image gets one empty answer rather than an exception.
        validation.detectImage(QImage());
        QCOMPARE(callBack.pictures.size(), 1);
        QVERIFY(callBack.pictures[0].size.isEmpty());
        QVERIFY(!callBack.pictures[0].validationClass);
        QVERIFY(!callBack.pictures[0].isValid);
    }

    void failuresCallNothing()
    {
        RecordingCallBack callBack;
        CardValidation validation(cardScreen(ValidationStep::CARDFRONT), callBack, m_model);
        // An empty CameraImage, a missing file, a non-JPEG file, an empty crop and a missing model
        // each throw.
        QVERIFY_THROWS_EXCEPTION(std::exception, validation.detect(CameraImage{}));
        QVERIFY_THROWS_EXCEPTION(std::exception, validation.detectFromFile(QStringLiteral("/nonexistent/still.jpg")));
        QTemporaryDir dir;
        QFile notJpeg(dir.filePath(QStringLiteral("still.jpg")));
        QVERIFY(notJpeg.open(QIODevice::WriteOnly));
        notJpeg.write("this is no picture");
        notJpeg.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, validation.detectFromFile(notJpeg.fileName()));

        SdkConfig noMask = cardScreen(ValidationStep::CARDFRONT);
        // A zero-height mask leaves nothing to crop.
        noMask.maskView.height = 0;
        CardValidation emptyCrop(noMask, callBack, m_model);
        QVERIFY_THROWS_EXCEPTION(std::exception, emptyCrop.detect(sensorFrame(cardScene(CardValidationClass::valid_front_CCCD), 90)));

        // The path is broken only while this CardValidation is built, which is when it loads its
        // model. Restoring it right away lets later tests load from the build.
        AssetDirectory::setPath(QStringLiteral("/nonexistent"));
        CardValidation unloaded(cardScreen(ValidationStep::CARDFRONT), callBack);
        useBuildAssets();
        QVERIFY(!unloaded.loadError().isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::exception, unloaded.detect(sensorFrame(cardScene(CardValidationClass::valid_front_CCCD), 90)));
        // No failure reached the shared callback.
        QVERIFY(callBack.pictures.isEmpty());
    }
};

QTEST_MAIN(TestCardValidation)
#include "tst_cardvalidation.moc"
