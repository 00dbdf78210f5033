/*
 * Checks the bundled fonts. A separate probe program is launched with a controlled asset folder,
 * and its console warnings must name exactly the font files that are missing, with the exit code
 * following from that. In-process, it checks that each theme family name resolves to an installed
 * Inter or Roboto face of a given weight at 14 pixels. It also checks that Vietnamese text,
 * including stacked diacritics, has glyphs and draws visible ink. registerAll must succeed in
 * initTestCase before any Fonts::font lookup.
 */
#include "components/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ekyc;

class TestFonts final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Fonts::registerAll()); }

    // The fonts come from the asset folder's "fonts/", nowhere else; each missing file is named.
    void loadsFromTheAssetFolder_data()
    {
        QTest::addColumn<bool>("defaultFolder");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("missing");
        const QStringList inter = {QStringLiteral("Inter-Regular.otf"), QStringLiteral("Inter-Medium.otf"),
                                   QStringLiteral("Inter-SemiBold.otf"), QStringLiteral("Inter-Bold.otf"),
                                   QStringLiteral("Inter-MediumItalic.otf")};
        const QStringList roboto = {QStringLiteral("Roboto-Regular.ttf"), QStringLiteral("Roboto-Medium.ttf"),
                                    QStringLiteral("Roboto-Bold.ttf")};
        // With no EKYC_ASSET_DIR the probe uses the build's own assets, so nothing is copied and
        // nothing may be reported missing.
        QTest::newRow("the build's assets") << true << QStringList() << QStringList();
        QTest::newRow("every font") << false << inter + roboto << QStringList();
        QTest::newRow("Inter only") << false << inter << roboto;
        QTest::newRow("no fonts") << false << QStringList() << inter + roboto;
    }

    void loadsFromTheAssetFolder()
    {
        QFETCH(bool, defaultFolder);
        QFETCH(QStringList, present);
        QFETCH(QStringList, missing);
        QTemporaryDir assets;
        QVERIFY(assets.isValid());
        QVERIFY(QDir(assets.path()).mkdir(QStringLiteral("fonts")));
        // Font files are copied from the build tree, which is located through EKYC_BUILD_DIR, into
        // a temporary assets/fonts folder.
        const QDir built(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets/fonts"));
        for (const QString &name : present)
            QVERIFY(QFile::copy(built.filePath(name), assets.filePath(QStringLiteral("fonts/") + name)));

        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited EKYC_ASSET_DIR is dropped, so the default-folder row really uses the
        // default.
        environment.remove(QStringLiteral("EKYC_ASSET_DIR"));
        if (!defaultFolder)
            environment.insert(QStringLiteral("EKYC_ASSET_DIR"), assets.path());
        // The console lines as Qt's default message handler writes them.
        environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        // Forces Qt to log to stderr, which is the stream read below.
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(EKYC_FONT_PROBE), {});
        // Fails the row if the probe has not finished within 60 seconds.
        QVERIFY(probe.waitForFinished(60000));
        const QLatin1String notLoaded("ekyc.console: Font not loaded: ");
        QStringList printed;
        // Keeps only the file name after the prefix of each "Font not loaded" line, in printed
        // order. The order must therefore match missing exactly.
        for (const QString &line : QString::fromUtf8(probe.readAllStandardError()).split(QLatin1Char('\n'))) {
            if (line.startsWith(notLoaded))
                printed << line.mid(notLoaded.size());
        }
        QCOMPARE(printed, missing);
        // The probe exits 1 when any font is missing and 0 otherwise.
        QCOMPARE(probe.exitCode(), missing.isEmpty() ? 0 : 1);
    }

    void familiesMapOntoInstalledFonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<int>("faceWeight");
        QTest::newRow("gilroy") << Fonts::svnGilroy << 400 << "Inter" << 400;
        // A lighter request keeps the family's own face, a heavier one emboldens it.
        QTest::newRow("medium 400") << Fonts::svnGilroyMedium << 400 << "Inter" << 500;
        // Asking the medium family for 700 yields a 700 face rather than the family's own 500.
        QTest::newRow("medium 700") << Fonts::svnGilroyMedium << 700 << "Inter" << 700;
        QTest::newRow("semibold 600") << Fonts::svnGilroySemibold << 600 << "Inter" << 600;
        // The bold family gives a 700 face even for a 400 request.
        QTest::newRow("bold") << Fonts::svnGilroyBold << 400 << "Inter" << 700;
        QTest::newRow("roboto_medium") << Fonts::robotoMedium << 400 << "Roboto" << 500;
        // sf_pro_medium has no face of its own and resolves to Roboto's 500, like roboto_medium.
        QTest::newRow("sf_pro_medium") << Fonts::sfProMedium << 400 << "Roboto" << 500;
    }

    void familiesMapOntoInstalledFonts()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(QString, installed);
        QFETCH(int, faceWeight);
        const QFontInfo info(Fonts::font(family, 14, weight));
        QCOMPARE(info.family(), installed);
        QCOMPARE(info.weight(), faceWeight);
        // The size asked for is kept in pixels, so the layouts measured elsewhere hold.
        QCOMPARE(info.pixelSize(), 14);
    }

    void vietnameseTextHasGlyphs_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("gilroy medium") << Fonts::svnGilroyMedium;
        QTest::newRow("gilroy semibold") << Fonts::svnGilroySemibold;
        QTest::newRow("roboto medium") << Fonts::robotoMedium;
    }

    void vietnameseTextHasGlyphs()
    {
        QFETCH(QString, family);
        const QString text = QStringLiteral(
            "Bước 3: Chụp CMND/ CCCD và quay video — Còn lại 8/10 số, Nhập số điện thoại, "
            "Đã có lỗi xảy ra vui lòng thử lại sau. ẮẰẲẴẶ ắằẳẵặ ỨỪỬỮỰ ứừửữự ỐỒỔỖỘ ốồổỗộ ỹỷỵ");
        const QFont font = Fonts::font(family, 16);
        const QFontMetrics metrics(font);
        for (const QChar c : text)
            QVERIFY2(metrics.inFont(c), qPrintable(QStringLiteral("no glyph for ") + c));

        // Stacked marks must be drawn above the base letter, not beside it: "ặ" is as wide as "a".
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("ặ")), metrics.horizontalAdvance(QLatin1Char('a')));
        // Decomposed input (base letter + combining marks) shapes to the same width.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("ặ").normalized(QString::NormalizationForm_D)),
                 metrics.horizontalAdvance(QStringLiteral("ặ")));

        // The image is 4 pixels wider and taller than the text, so nothing is clipped when the
        // text is drawn centred.
        QImage image(metrics.horizontalAdvance(text) + 4, metrics.height() + 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
        painter.end();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        // More than 1000 dark pixels shows the line drew real glyphs and not mostly blanks.
        QVERIFY(dark > 1000);
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
