/*
 * Tests the private folder that TemporaryDirectory keeps under the system temp directory.
 * writeFile replaces a file of the same name directly in that folder. writeNewFile gives each file
 * its own subfolder, so files with the same name coexist. removeFile deletes that subfolder along
 * with the file but leaves the module folder and its direct files alone.
 */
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
    // QFile's User flags describe the current process's own access, so masking them leaves the
    // owner, group and other bits. Those must be exactly owner read, write and execute.
    void theFolderIsTheUsersOnly()
    {
        const QFileInfo folder(TemporaryDirectory::path());
        QVERIFY(folder.isDir());
        QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // path() already returns the same form that QFileInfo reports, so the two compare equal as
        // strings.
        QCOMPARE(TemporaryDirectory::path(), folder.filePath());
        QVERIFY(folder.filePath().startsWith(QDir::tempPath() + QLatin1Char('/')));
    }

    void filesAreReplaced()
    {
        // Writing the same name again returns the same path and overwrites the content instead of
        // creating a second file.
        const QString first = TemporaryDirectory::writeFile(QStringLiteral("front.jpg"), "first picture");
        const QString second = TemporaryDirectory::writeFile(QStringLiteral("front.jpg"), "second");
        QCOMPARE(first, second);
        QCOMPARE(first, TemporaryDirectory::path() + QStringLiteral("/front.jpg"));
        QFile file(second);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
    }

    // Each new file has a folder of its own: a second write of the same name leaves the first as it
    // was, and removing either leaves the other and no empty folder behind.
    void newFilesStandApart()
    {
        const QString first = TemporaryDirectory::writeNewFile(QStringLiteral("back.jpg"), "first picture");
        const QString second = TemporaryDirectory::writeNewFile(QStringLiteral("back.jpg"), "second");
        QVERIFY(first != second);
        for (const QString &path : {first, second}) {
            const QFileInfo file(path);
            QCOMPARE(file.fileName(), QStringLiteral("back.jpg"));
            // Each new file sits one subfolder below the module folder.
            QCOMPARE(QFileInfo(file.absolutePath()).absolutePath(), TemporaryDirectory::path());
            // The per-file subfolder must not be readable by group or others.
            QCOMPARE(QFileInfo(file.absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                     QFile::Permissions());
        }
        QFile file(first);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("first picture"));

        TemporaryDirectory::removeFile(second);
        // Removing the second file also removes its now-empty subfolder, while the first file
        // stays.
        QVERIFY(!QFileInfo::exists(QFileInfo(second).absolutePath()));
        QVERIFY(QFileInfo::exists(first));
        TemporaryDirectory::removeFile(first);
        QVERIFY(!QFileInfo::exists(QFileInfo(first).absolutePath()));
        // The module's folder itself stays, and so do the files written in it directly.
        const QString kept = TemporaryDirectory::writeFile(QStringLiteral("kept.jpg"), "kept");
        // Removing a name directly in the module folder that was never written must not disturb
        // the folder or other files in it.
        TemporaryDirectory::removeFile(TemporaryDirectory::path() + QStringLiteral("/other.jpg"));
        QVERIFY(QFileInfo::exists(kept));
        QVERIFY(QFileInfo(TemporaryDirectory::path()).isDir());
    }

    void anUnwritableFileThrows()
    {
        // writeFile does not create missing subfolders; a name under one it cannot write to
        // throws.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TemporaryDirectory::writeFile(QStringLiteral("missing/front.jpg"), "x"));
    }
};

QTEST_APPLESS_MAIN(TestTemporaryDirectory)
#include "tst_temporarydirectory.moc"
