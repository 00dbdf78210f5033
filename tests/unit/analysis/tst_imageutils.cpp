/*
 * Covers ImageUtils: turning images into float input tensors, the packed YUV-to-RGB word, and
 * converting YUV420 and BGRA camera frames. The frame tests cover strides, row padding, rotation,
 * buffer reuse and broken planes. Further tests cover rotation, cropping to a mask given in screen
 * coordinates, resizing and JPEG decoding upright by EXIF orientation. Frames come from
 * CameraFrames; the EXIF JPEG is assembled byte by byte here. Packed words are read with red in
 * the lowest byte, and pixels are read as the first three bytes of each 4-byte pixel.
 */
#include "CameraFrames.h"
#include "analysis/ImageUtils.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace ekyc;

namespace {

struct Rgb
{
    int r, g, b;
};

// Red is bits 0..7, green 8..15, blue 16..23; yuv2rgb's top byte is alpha, checked separately. For
// example, 0xFF1E140A reads as r 10, g 20, b 30.
Rgb channels(quint32 word)
{
    return {int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF)};
}

Rgb pixelAt(const QImage &image, int x, int y)
{
    // Assumes 4 bytes per pixel with red, green and blue in the first three bytes, as in RGBA8888.
    const uchar *p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2]};
}

// The default is a 400x800 screen with a mask of 368x228 at (16, 210), in screen units.
SdkConfig cardScreen(QSizeF screen = {400, 800}, MaskView mask = {16, 210, 368, 228})
{
    SdkConfig config;
    config.screenSize = screen;
    config.maskView = mask;
    return config;
}

// A JPEG of `picture` carrying an EXIF orientation tag.
QByteArray jpegWithOrientation(const QImage &picture, quint16 orientation)
{
    // Saved at quality 100, so the red and blue halves stay well apart after compression.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 100);

    // A big-endian TIFF header whose only IFD starts at offset 8.
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                  // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // Orientation, SHORT, count 1
    // A SHORT value fills the first 2 bytes of the 4-byte value field, high byte first; the other
    // 2 bytes are zero.
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The length counts its own 2 bytes plus the payload: the TIFF part is 26 bytes, "Exif\0\0"
    // adds 6 and the length field 2, giving 34.
    const quint16 length = quint16(payload.size() + 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    // The first two bytes are the JPEG start marker; the APP1 segment goes right after them.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Left half red, right half blue.
QImage redBlue(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

bool isRed(Rgb p)
{
    // Loose thresholds leave room for JPEG loss near the pure colours.
    return p.r > 200 && p.b < 60;
}

bool isBlue(Rgb p)
{
    return p.b > 200 && p.r < 60;
}

} // namespace

class TestImageUtils final : public QObject
{
    Q_OBJECT
private slots:
    void inputTensor()
    {
        // The first pixel is fully transparent white; its channels still come out as 255, because
        // alpha is dropped rather than applied.
        QImage image(2, 1, QImage::Format_RGBA8888);
        image.setPixelColor(0, 0, QColor(255, 255, 255, 0));
        image.setPixelColor(1, 0, QColor(10, 20, 30));
        // Stretched to 4 x 2 by nearest neighbour, alpha dropped; raw values for the classifiers.
        const std::vector<float> row{255, 255, 255, 255, 255, 255, 10, 20, 30, 10, 20, 30};
        std::vector<float> expected = row;
        expected.insert(expected.end(), row.begin(), row.end());
        QCOMPARE(ImageUtils::toInputTensor(image, 4, 2), expected);
        // The face detector's -1..1 range.
        QCOMPARE(ImageUtils::toInputTensor(image, 2, 1, 127.5f, 127.5f),
                 (std::vector<float>{1, 1, 1, (10 - 127.5f) / 127.5f, (20 - 127.5f) / 127.5f, (30 - 127.5f) / 127.5f}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ImageUtils::toInputTensor(QImage(), 4, 2));
    }

    // Worked with the formula below. y = u = v = 0 gives green 44 + 91 = 135, while red (-179) and
    // blue (-227) clamp to 0. For 128, 128, 128: red = 128 + 179.5 - 179 = 128.5, rounded to 129;
    // green is about 126.1 and blue 127.75, rounded to 128.
    void yuv2rgb_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::newRow("black chroma 0") << 0 << 0 << 0 << 0 << 135 << 0;
        QTest::newRow("mid grey, red 128.5 rounds up") << 128 << 128 << 128 << 129 << 126 << 128;
        QTest::newRow("white, red 255.5 clamped") << 255 << 128 << 128 << 255 << 253 << 255;
    }

    void yuv2rgb()
    {
        QFETCH(int, y);
        QFETCH(int, u);
        QFETCH(int, v);
        const quint32 word = ImageUtils::yuv2rgb(y, u, v);
        // Alpha sits in the top byte and is always opaque.
        QCOMPARE(word >> 24, 255u);
        const Rgb c = channels(word);
        QTEST(c.r, "r");
        QTEST(c.g, "g");
        QTEST(c.b, "b");
    }

    void yuv2rgbMatchesTheDoubleFormulaEverywhere()
    {
        // Rounds to the nearest integer, halves away from zero, then clamps to 0..255.
        const auto channel = [](double v) { return std::clamp(int(std::round(v)), 0, 255); };
        // Covers all 2^24 inputs, so any rounding or overflow difference in the integer version
        // shows up.
        for (int y = 0; y < 256; ++y)
            for (int u = 0; u < 256; ++u)
                for (int v = 0; v < 256; ++v) {
                    const Rgb c = channels(ImageUtils::yuv2rgb(y, u, v));
                    const int r = channel((y + (v * 1436) / 1024.0) - 179);
                    const int g = channel((((y - (u * 46549) / 131072.0) + 44) - (v * 93604) / 131072.0) + 91);
                    const int b = channel((y + (u * 1814) / 1024.0) - 227);
                    if (c.r != r || c.g != g || c.b != b)
                        QFAIL(qPrintable(QStringLiteral("differs at %1 %2 %3").arg(y).arg(u).arg(v)));
                }
    }

    void frameConversionGivesEveryYuvItsWord_data()
    {
        QTest::addColumn<int>("pixelStride");
        // Stride 1 packs the chroma samples tightly. Stride 2 puts one unused byte after each
        // sample, as in interleaved chroma planes.
        QTest::newRow("planar chroma") << 1;
        QTest::newRow("interleaved chroma") << 2;
    }

    // A 4096 x 4096 frame holds every (y, u, v): each chroma sample carries one (u, v) pair and its
    // four pixels four luma values, so the converted frame must show every word yuv2rgb gives.
    void frameConversionGivesEveryYuvItsWord()
    {
        QFETCH(int, pixelStride);
        // 2048 x 2048 chroma samples hold 65536 (u, v) pairs 64 times each. Each sample's 2x2
        // block adds 4 luma values, so each pair meets all 256 luma values.
        constexpr int side = 4096, half = side / 2;
        CameraImage frame{ImageFormatGroup::yuv420, side, side, {}};
        QByteArray luma(qsizetype(side) * side, Qt::Uninitialized);
        QByteArray u(qsizetype(half) * half * pixelStride, Qt::Uninitialized);
        QByteArray v(u.size(), Qt::Uninitialized);
        const auto lumaOf = [](int x, int y) {
            const int sample = (y / 2) * half + x / 2;
            // Gives 0..255. For sample 64 * 300 + 5, the four pixels get luma 20..23, and the
            // chroma loop gives u 44 and v 1.
            return (sample % 64) * 4 + (y % 2) * 2 + x % 2;
        };
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                luma[qsizetype(y) * side + x] = char(lumaOf(x, y));
        for (int sample = 0; sample < half * half; ++sample) {
            u[qsizetype(sample) * pixelStride] = char((sample / 64) % 256);
            v[qsizetype(sample) * pixelStride] = char(sample / 64 / 256);
        }
        // Each plane is bytes, bytes per row and bytes per pixel. Chroma rows hold half as many
        // samples, each pixelStride bytes apart.
        frame.planes = {{luma, side, 1}, {u, half * pixelStride, pixelStride}, {v, half * pixelStride, pixelStride}};
        const QImage image = ImageUtils::convertCameraImage(frame);
        for (int y = 0; y < side; ++y) {
            // The converted pixel, read as a 32-bit word, must equal yuv2rgb's word exactly.
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < side; ++x) {
                const int sample = (y / 2) * half + x / 2;
                const quint32 expected = ImageUtils::yuv2rgb(lumaOf(x, y), (sample / 64) % 256, sample / 64 / 256);
                if (row[x] != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2: %3, expected %4").arg(x).arg(y)
                                         .arg(row[x], 8, 16).arg(expected, 8, 16)));
            }
        }
    }

    void yuvFrameReadsPlanesWithTheirStrides_data()
    {
        QTest::addColumn<int>("rowPadding");
        QTest::addColumn<int>("pixelStride");
        QTest::newRow("tight planar") << 0 << 1;
        // rowPadding adds unused bytes at the end of each row, so the converter has to step by
        // bytesPerRow, not by the width.
        QTest::newRow("padded planar") << 12 << 1;
        QTest::newRow("interleaved chroma") << 0 << 2;
        QTest::newRow("padded interleaved chroma") << 16 << 2;
    }

    void yuvFrameReadsPlanesWithTheirStrides()
    {
        QFETCH(int, rowPadding);
        QFETCH(int, pixelStride);
        QImage picture(6, 5, QImage::Format_RGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                picture.setPixel(x, y, qRgb(40 * x, 50 * y, 200 - 30 * x));
        const CameraImage frame = CameraFrames::yuv420(picture, rowPadding, pixelStride);
        const QImage image = ImageUtils::convertCameraImage(frame);
        QCOMPARE(image.size(), QSize(6, 5));
        const auto *yPlane = reinterpret_cast<const uchar *>(frame.planes[0].bytes.constData());
        const auto *uPlane = reinterpret_cast<const uchar *>(frame.planes[1].bytes.constData());
        const auto *vPlane = reinterpret_cast<const uchar *>(frame.planes[2].bytes.constData());
        const int rowStride = frame.planes[1].bytesPerRow;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // One chroma sample covers a 2x2 block. The 5-row picture's last row uses chroma
                // row 2, half a block. For x 5, y 4 at stride 2, the offset is 4 + 2 * rowStride.
                const int chroma = pixelStride * (x / 2) + rowStride * (y / 2);
                const Rgb expected = channels(ImageUtils::yuv2rgb(yPlane[y * frame.planes[0].bytesPerRow + x],
                                                                   uPlane[chroma], vPlane[chroma]));
                const Rgb actual = pixelAt(image, x, y);
                QCOMPARE(actual.r, expected.r);
                QCOMPARE(actual.g, expected.g);
                QCOMPARE(actual.b, expected.b);
                QCOMPARE(image.constScanLine(y)[4 * x + 3], uchar(255));
            }
        // The picture comes back close to what the camera saw.
        const Rgb corner = pixelAt(image, 5, 4);
        QVERIFY(std::abs(corner.r - 200) < 30 && std::abs(corner.g - 200) < 30 && std::abs(corner.b - 50) < 30);
    }

    void brokenYuvFramesAreRefused()
    {
        // Each copy breaks one thing: no pixel stride on U, a luma plane one byte short, a V plane
        // one byte short. Each one throws.
        const CameraImage good = CameraFrames::yuv420(QImage(8, 8, QImage::Format_RGB32), 0, 2);
        CameraImage noPixelStride = good;
        noPixelStride.planes[1].bytesPerPixel.reset();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ImageUtils::convertCameraImage(noPixelStride));
        CameraImage shortLuma = good;
        shortLuma.planes[0].bytes.chop(1);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ImageUtils::convertCameraImage(shortLuma));
        CameraImage shortChroma = good;
        shortChroma.planes[2].bytes.chop(1);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ImageUtils::convertCameraImage(shortChroma));
    }

    void framesTurnWhileConverting_data()
    {
        QTest::addColumn<bool>("yuv");
        QTest::addColumn<int>("degrees");
        // -90 and 450 test angles outside 0..270 against rotate with the same argument.
        for (const int degrees : {0, 90, 180, 270, -90, 450}) {
            QTest::addRow("YUV, %d", degrees) << true << degrees;
            QTest::addRow("BGRA, %d", degrees) << false << degrees;
        }
    }

    // Turning in the conversion pass gives what turning the converted image gives.
    void framesTurnWhileConverting()
    {
        QFETCH(bool, yuv);
        QFETCH(int, degrees);
        QImage picture(37, 21, QImage::Format_ARGB32); // odd sizes: half a chroma block at the edges
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(7 * x, 12 * y, 255 - 5 * x, 200 + y));
        // Padded rows with interleaved chroma for YUV, so rotation and strides are exercised
        // together.
        const CameraImage frame = yuv ? CameraFrames::yuv420(picture, 6, 2) : CameraFrames::bgra8888(picture, 8);
        QImage turned;
        ImageUtils::convertCameraImage(frame, degrees, turned);
        QCOMPARE(turned, ImageUtils::rotate(ImageUtils::convertCameraImage(frame), degrees));
    }

    // The first two conversions match in size and must reuse the same pixel memory. Once a copy
    // shares that memory, the next conversion must leave the copy showing red. The last part
    // checks that a smaller frame resizes the output, and that an unsupported format leaves it
    // null.
    void convertingReusesOnlyAnImageNobodyElseHolds()
    {
        QImage grey(20, 10, QImage::Format_RGB32);
        grey.fill(Qt::gray);
        QImage red = grey;
        red.fill(Qt::red);
        QImage image;
        ImageUtils::convertCameraImage(CameraFrames::yuv420(grey), 90, image);
        const uchar *memory = image.constBits();
        ImageUtils::convertCameraImage(CameraFrames::yuv420(red), 90, image);
        QCOMPARE(image.constBits(), memory);

        const QImage held = image;
        ImageUtils::convertCameraImage(CameraFrames::yuv420(grey), 90, image);
        QCOMPARE(held, ImageUtils::rotate(ImageUtils::convertCameraImage(CameraFrames::yuv420(red)), 90));
        QVERIFY(image != held);

        ImageUtils::convertCameraImage(CameraFrames::yuv420(grey.copy(0, 0, 8, 6)), 90, image);
        // The 8x6 frame turned 90 degrees comes back 6x8.
        QCOMPARE(image.size(), QSize(6, 8));
        CameraImage jpeg = CameraFrames::yuv420(grey);
        jpeg.format = ImageFormatGroup::jpeg;
        ImageUtils::convertCameraImage(jpeg, 90, image);
        QVERIFY(image.isNull());
    }

    void bgraFrameKeepsRedAndBlueInPlace()
    {
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(qRgb(250, 10, 20));
        picture.setPixel(2, 1, qRgb(5, 100, 240));
        const QImage image = ImageUtils::convertCameraImage(CameraFrames::bgra8888(picture, 8));
        QCOMPARE(image.size(), QSize(3, 2));
        const Rgb first = pixelAt(image, 0, 0);
        // Red 250 must land in the first byte of the output pixel; blue comes from the last source
        // pixel unswapped.
        QCOMPARE(first.r, 250);
        QCOMPARE(first.g, 10);
        QCOMPARE(first.b, 20);
        const Rgb last = pixelAt(image, 2, 1);
        QCOMPARE(last.r, 5);
        QCOMPARE(last.b, 240);
    }

    void otherFormatsGiveNothing()
    {
        CameraImage frame = CameraFrames::bgra8888(QImage(2, 2, QImage::Format_ARGB32));
        frame.format = ImageFormatGroup::jpeg;
        // JPEG frames are not converted here: the result is a null image, not an exception.
        QVERIFY(ImageUtils::convertCameraImage(frame).isNull());
    }

    void rotationTurnsClockwise_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redCorner"); // where the top-left pixel ends up
        QTest::newRow("0") << 0 << QSize(4, 2) << QPoint(0, 0);
        // Turning clockwise moves the 4x2 image's top-left pixel to the top-right of a 2x4 image.
        // 180 degrees moves it to the bottom-right, and 270 to the bottom-left.
        QTest::newRow("90") << 90 << QSize(2, 4) << QPoint(1, 0);
        QTest::newRow("180") << 180 << QSize(4, 2) << QPoint(3, 1);
        QTest::newRow("270") << 270 << QSize(2, 4) << QPoint(0, 3);
    }

    void rotationTurnsClockwise()
    {
        QFETCH(int, degrees);
        QFETCH(QSize, size);
        QFETCH(QPoint, redCorner);
        QImage image(4, 2, QImage::Format_RGBA8888);
        image.fill(Qt::black);
        image.setPixelColor(0, 0, Qt::red);
        const QImage turned = ImageUtils::rotate(image, degrees);
        QCOMPARE(turned.size(), size);
        QCOMPARE(turned.pixelColor(redCorner), QColor(Qt::red));
    }

    void cropToTheMask_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QRectF>("mask");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("crop");
        const QRectF card(16, 210, 368, 228);
        // The screen is scaled by the smaller of the image-to-screen ratios and centred on the
        // image. For 720x1280 the scale is min(1.8, 1.6) = 1.6, and 640 across leaves 40 on each
        // side. x = 16 * 1.6 + 40 = 65.6 ≈ 66, y = 336, width 588.8 ≈ 589, height 364.8 ≈ 365. In
        // the taller row the scale is 1.2, centring adds 120 to y.
        QTest::newRow("card, 720x1280") << QSizeF(400, 800) << card << QSize(720, 1280) << QRect(66, 336, 589, 365);
        QTest::newRow("card, 720x960") << QSizeF(400, 800) << card << QSize(720, 960) << QRect(139, 252, 442, 274);
        QTest::newRow("card, taller picture") << QSizeF(400, 800) << card << QSize(480, 1200) << QRect(19, 372, 442, 274);
        QTest::newRow("card, 1080x1920") << QSizeF(400, 800) << card << QSize(1080, 1920) << QRect(98, 504, 883, 547);
        QTest::newRow("card, 390x844 screen") << QSizeF(390, 844) << QRectF(16, 210, 358, 228) << QSize(720, 1280)
                                             << QRect(89, 318, 543, 346);
        QTest::newRow("liveness, 480x640") << QSizeF(400, 800) << QRectF(0, 173, 400, 454) << QSize(480, 640)
                                          << QRect(80, 138, 320, 363);
        QTest::newRow("liveness, 720x1280") << QSizeF(400, 800) << QRectF(0, 173, 400, 454) << QSize(720, 1280)
                                           << QRect(40, 277, 640, 726);
        // At scale 1.6 the mask reaches x 520 and y 1120, 320 on each side. It is cut at the image
        // edge to 200x160.
        QTest::newRow("past the right and bottom edges") << QSizeF(400, 800) << QRectF(300, 700, 200, 200)
                                                        << QSize(720, 1280) << QRect(520, 1120, 200, 160);
    }

    void cropToTheMask()
    {
        QFETCH(QSizeF, screen);
        QFETCH(QRectF, mask);
        QFETCH(QSize, image);
        QFETCH(QRect, crop);
        QImage picture(image, QImage::Format_RGBA8888);
        picture.fill(Qt::gray);
        // The red marker at the expected top-left corner checks the crop's offset as well as its
        // size.
        picture.setPixelColor(crop.topLeft(), Qt::red);
        const QImage cropped = ImageUtils::cropImage(
            picture, cardScreen(screen, {mask.left(), mask.top(), mask.width(), mask.height()}));
        QCOMPARE(cropped.size(), crop.size());
        QCOMPARE(cropped.pixelColor(0, 0), QColor(Qt::red));
    }

    void emptyCropIsAnError_data()
    {
        QTest::addColumn<QRectF>("mask");
        QTest::addColumn<QSizeF>("screen");
        QTest::newRow("no width") << QRectF(16, 210, 0, 228) << QSizeF(400, 800);
        QTest::newRow("negative height") << QRectF(0, 173, 400, -20) << QSizeF(400, 800);
        // A zero screen makes the scale undefined, so it counts as an empty crop.
        QTest::newRow("no screen") << QRectF(16, 210, 368, 228) << QSizeF(0, 0);
    }

    void emptyCropIsAnError()
    {
        QFETCH(QRectF, mask);
        QFETCH(QSizeF, screen);
        QImage picture(720, 1280, QImage::Format_RGBA8888);
        picture.fill(Qt::gray);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ImageUtils::cropImage(picture, cardScreen(screen, {mask.left(), mask.top(),
                                                                                    mask.width(), mask.height()})));
    }

    void resizeForTheScreens_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        // The scale is the larger of 640 / width and 480 / height, so the result covers 640x480.
        // For 589x365, the ratio 480 / 365 ≈ 1.315 gives 775x480. For a 300x400 portrait, 640 /
        // 300 gives 640x853.
        QTest::newRow("wide crop") << QSize(589, 365) << QSize(775, 480);
        QTest::newRow("4:3") << QSize(400, 300) << QSize(640, 480);
        QTest::newRow("portrait") << QSize(300, 400) << QSize(640, 853);
    }

    void resizeForTheScreens()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QImage image(from, QImage::Format_RGBA8888);
        image.fill(Qt::black);
        image.setPixelColor(from.width() - 1, from.height() - 1, Qt::red);
        const QImage resized = ImageUtils::resize(image, 640, 480);
        QCOMPARE(resized.size(), to);
        // Nearest neighbour: the last source pixel reaches the last target pixel unblended.
        QCOMPARE(resized.pixelColor(to.width() - 1, to.height() - 1), QColor(Qt::red));
        QCOMPARE(resized.pixelColor(0, 0), QColor(Qt::black));
    }

    void jpegIsTurnedUprightByExif_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("red");
        QTest::addColumn<QPoint>("blue");
        // A 64x32 picture, red left and blue right, stored sideways or upside down.
        QTest::newRow("1 upright") << 1 << QSize(64, 32) << QPoint(8, 16) << QPoint(56, 16);
        QTest::newRow("3 upside down") << 3 << QSize(64, 32) << QPoint(56, 16) << QPoint(8, 16);
        QTest::newRow("6 turned clockwise") << 6 << QSize(32, 64) << QPoint(16, 8) << QPoint(16, 56);
        QTest::newRow("8 turned anticlockwise") << 8 << QSize(32, 64) << QPoint(16, 56) << QPoint(16, 8);
    }

    void jpegIsTurnedUprightByExif()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QPoint, red);
        QFETCH(QPoint, blue);
        const QImage image = ImageUtils::decodeJpeg(jpegWithOrientation(redBlue(64, 32), quint16(orientation)));
        QCOMPARE(image.size(), size);
        // Decoded JPEGs come out as RGBA8888, which pixelAt's byte order relies on.
        QCOMPARE(image.format(), QImage::Format_RGBA8888);
        QVERIFY(isRed(pixelAt(image, red.x(), red.y())));
        QVERIFY(isBlue(pixelAt(image, blue.x(), blue.y())));
    }

    void notAJpegIsAnError()
    {
        // Bytes that are not a JPEG throw rather than returning a null image.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ImageUtils::decodeJpeg(QByteArray("not a picture")));
    }
};

QTEST_APPLESS_MAIN(TestImageUtils)
#include "tst_imageutils.moc"
