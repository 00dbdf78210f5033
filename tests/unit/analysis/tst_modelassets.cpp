#include "analysis/ModelAssets.h"
#include "platform/AssetDirectory.h"

#include <QDir>
#include <QTest>

using namespace ekyc;

// Where the models are found when the host names no folder, and how a host names one.
class TestModelAssets final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        qunsetenv("EKYC_ASSET_DIR");
        AssetDirectory::setPath({});
    }
    void cleanupTestCase() { init(); }

    void defaultFolderHoldsTheBuildsModels_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("face detector") << ModelAssets::faceDetector;
        QTest::newRow("face liveness") << ModelAssets::faceLiveness;
        QTest::newRow("card liveness") << ModelAssets::cardLiveness;
    }

    // The test program lives far from the library; the folder is found from libekyc_platform.so.
    void defaultFolderHoldsTheBuildsModels()
    {
        QFETCH(QString, model);
        QCOMPARE(QDir(AssetDirectory::path()).canonicalPath(),
                 QDir(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets")).canonicalPath());
        QVERIFY(ModelAssets::load(model));
    }

    void hostNamesTheFolder()
    {
        qputenv("EKYC_ASSET_DIR", "/from/environment");
        QCOMPARE(AssetDirectory::path(), QStringLiteral("/from/environment"));
        AssetDirectory::setPath(QStringLiteral("/set/by/host"));
        QCOMPARE(AssetDirectory::path(), QStringLiteral("/set/by/host"));
        QVERIFY_THROWS_EXCEPTION(tflite::ModelError, ModelAssets::load(ModelAssets::cardLiveness));
    }
};

QTEST_GUILESS_MAIN(TestModelAssets)
#include "tst_modelassets.moc"
