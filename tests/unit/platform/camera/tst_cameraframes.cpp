/*
 * Checks CameraFrames, which turns upright pictures into sensor-oriented frames and JPEG files, by
 * reading the results back with ImageUtils::convertCameraImage and QImageReader. Each test builds
 * a four-coloured card with quarters, turns it as a sensor at a given orientation would, converts
 * or writes it, and then compares it, once upright, with sameQuarters. A wrong turn or mirror
 * moves a colour to another corner and fails the comparison. The remaining tests pin down cropping
 * of odd sizes, the rejected format and the error on an unwritable path.
 */
#include "platform/camera/CameraFrames.h"

#include "analysis/ImageUtils.h"

#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace ekyc;

namespace {

// Four coloured quarters: any turn or mirror of the picture moves a colour to another corner.
QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // The first half uses width / 2 and the second width - width / 2, so odd sizes are fully
    // covered; for width 9 the quarters are 4 and 5 pixels wide.
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 200, 40));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(40, 40, 210));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(230, 220, 40));
    return image;
}

// The colours at the centres of the four quarters match within `tolerance` per channel.
bool sameQuarters(const QImage &actual, const QImage &expected, int tolerance)
{
    if (actual.size() != expected.size())
        return false;
    for (double fy : {0.25, 0.75})
        for (double fx : {0.25, 0.75}) {
            // Samples sit at one and three quarters of each side, far from the colour borders, so
            // resampling or chroma blur along the edges cannot change the verdict.
            const QPoint at(int(fx * actual.width()), int(fy * actual.height()));
            const QColor a = actual.pixelColor(at), e = expected.pixelColor(at);
            if (std::abs(a.red() - e.red()) > tolerance || std::abs(a.green() - e.green()) > tolerance
                || std::abs(a.blue() - e.blue()) > tolerance)
                return false;
        }
    return true;
}

} // namespace

class TestCameraFrames final : public QObject
{
    Q_OBJECT

private slots:
    // All four right-angle orientations are tried with both a planar YUV and a packed BGRA frame
    // format.
    void framesTurnBackUpright_data()
    {
        QTest::addColumn<ImageFormatGroup>("format");
        QTest::addColumn<int>("orientation");
        for (int orientation : {0, 90, 180, 270}) {
            QTest::addRow("yuv420 %d", orientation) << ImageFormatGroup::yuv420 << orientation;
            QTest::addRow("bgra8888 %d", orientation) << ImageFormatGroup::bgra8888 << orientation;
        }
    }
    // What the analysis makes of a frame, turned by the sensor orientation, is the upright picture.
    void framesTurnBackUpright()
    {
        QFETCH(ImageFormatGroup, format);
        QFETCH(int, orientation);
        const QImage upright = quarters(72, 128);
        const QImage sensor = CameraFrames::toSensor(upright, orientation);
        // A 90 or 270 degree orientation swaps width and height, so the 72x128 card becomes a
        // 128x72 sensor image.
        QCOMPARE(sensor.size(), orientation % 180 ? upright.size().transposed() : upright.size());

        const CameraImage frame = CameraFrames::toCameraImage(sensor, format);
        QCOMPARE(frame.format, format);
        QCOMPARE(QSize(frame.width, frame.height), sensor.size());
        QCOMPARE(frame.planes.size(), format == ImageFormatGroup::yuv420 ? std::size_t(3) : std::size_t(1));

        // The frame is converted back with the same orientation, which must undo toSensor exactly;
        // a tolerance of 3 allows only rounding from the colour conversion.
        QImage seen;
        ImageUtils::convertCameraImage(frame, orientation, seen);
        QVERIFY(sameQuarters(seen, upright, 3));
    }

    void oddSizesAreCutToEven()
    {
        const CameraImage frame = CameraFrames::toCameraImage(quarters(9, 7), ImageFormatGroup::yuv420);
        // With 4:2:0 chroma each chroma sample covers a 2x2 block, so 9x7 is cut to 8x6 and each
        // chroma plane holds 4 x 3 = 12 bytes.
        QCOMPARE(QSize(frame.width, frame.height), QSize(8, 6));
        QCOMPARE(frame.planes[1].bytes.size(), 4 * 3);
        // jpeg is not a layout toCameraImage builds, so asking for it throws
        // std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 CameraFrames::toCameraImage(quarters(4, 4), ImageFormatGroup::jpeg));
    }

    void stillCarriesItsOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QImageIOHandler::Transformations>("transformation");
        // Each orientation maps to the EXIF transformation a reader should report for it.
        QTest::newRow("0") << 0 << QImageIOHandler::Transformations(QImageIOHandler::TransformationNone);
        QTest::newRow("90") << 90 << QImageIOHandler::Transformations(QImageIOHandler::TransformationRotate90);
        QTest::newRow("180") << 180 << QImageIOHandler::Transformations(QImageIOHandler::TransformationRotate180);
        QTest::newRow("270") << 270 << QImageIOHandler::Transformations(QImageIOHandler::TransformationRotate270);
    }
    // The sensor's pixels are stored as they are and the EXIF tag tells viewers how to turn them.
    void stillCarriesItsOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(QImageIOHandler::Transformations, transformation);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("still.jpg"));
        const QImage upright = quarters(120, 200);
        CameraFrames::writeJpeg(CameraFrames::toSensor(upright, orientation), orientation, path);

        // With auto-transform off, the stored pixels and the tag are seen separately: the stored
        // size is the sensor's, swapped for 90 and 270.
        QImageReader raw(path);
        raw.setAutoTransform(false);
        QCOMPARE(raw.format(), QByteArray("jpeg"));
        QCOMPARE(raw.transformation(), transformation);
        QCOMPARE(raw.read().size(), orientation % 180 ? upright.size().transposed() : upright.size());

        // A reader that applies the tag must see the upright card; the wider tolerance of 12
        // absorbs JPEG compression loss.
        QImageReader viewer(path);
        viewer.setAutoTransform(true);
        QVERIFY(sameQuarters(viewer.read(), upright, 12));
    }

    void unwritableStillThrows()
    {
        // Writing into a folder that does not exist must throw std::runtime_error instead of
        // failing silently.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 CameraFrames::writeJpeg(quarters(8, 8), 90, QStringLiteral("/nonexistent/dir/x.jpg")));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, which suffices for painting into and
// reading QImage objects.
QTEST_GUILESS_MAIN(TestCameraFrames)
#include "tst_cameraframes.moc"
