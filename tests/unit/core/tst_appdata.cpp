/*
 * Checks that AppData is one shared instance whose stored value starts empty and is replaced, not
 * appended, by each setValue.
 */
#include "core/AppData.h"

#include <QtTest>

using namespace ekyc;

class TestAppData final : public QObject
{
    Q_OBJECT

private slots:
    void tokenStore()
    {
        auto &data = AppData::instance();
        QCOMPARE(&data, &AppData::instance());
        QCOMPARE(data.getValue(), std::nullopt);
        data.setValue("jwt-1");
        data.setValue("jwt-2");
        QCOMPARE(data.getValue(), std::optional<QString>{"jwt-2"});
    }
};

QTEST_APPLESS_MAIN(TestAppData)
#include "tst_appdata.moc"
