#include "platform/TemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace ekyc;

// The module's private folder for ID pictures and faces.
class TestTemporaryDirectory final : public QObject
{
    Q_OBJECT

private slots:
    void theFolderIsTheUsersOnly()
    {
        const QFileInfo folder(TemporaryDirectory::path());
        QVERIFY(folder.isDir());
        QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(TemporaryDirectory::path(), folder.filePath());
        QVERIFY(folder.filePath().startsWith(QDir::tempPath() + QLatin1Char('/')));
    }

    void filesAreReplaced()
    {
        const QString first = TemporaryDirectory::writeFile(QStringLiteral("front.jpg"), "first picture");
        const QString second = TemporaryDirectory::writeFile(QStringLiteral("front.jpg"), "second");
        QCOMPARE(first, second);
        QCOMPARE(first, TemporaryDirectory::path() + QStringLiteral("/front.jpg"));
        QFile file(second);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
    }

    void anUnwritableFileThrows()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TemporaryDirectory::writeFile(QStringLiteral("missing/front.jpg"), "x"));
    }
};

QTEST_APPLESS_MAIN(TestTemporaryDirectory)
#include "tst_temporarydirectory.moc"
