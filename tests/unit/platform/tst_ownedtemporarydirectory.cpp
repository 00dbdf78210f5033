#include "platform/OwnedTemporaryDirectory.h"

#include "FolderHolder.h"
#include "LocalTmpdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

Q_DECLARE_METATYPE(OwnedTemporaryDirectory::Kind)

namespace {

const QString lockName = QStringLiteral(".lock");

// Every entry under `folder`, links with their targets.
QStringList tree(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QString line = QDir(folder).relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            line += QStringLiteral(" -> ") + entry.symLinkTarget();
        entries << line;
    }
    entries.sort();
    return entries;
}

} // namespace

// The private folders of the module and its cameras, and the sweep at start of those a killed run
// left behind. Each test has a temporary folder of its own as TMPDIR.
class TestOwnedTemporaryDirectory final : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalTmpdir> temporary;

    QString inTemporary(const QString &name) const { return temporary->filePath(name); }

private slots:
    void init()
    {
        temporary = std::make_unique<LocalTmpdir>();
        QVERIFY(temporary->isValid());
    }
    void cleanup() { temporary.reset(); }

    void folderIsPrivateNamedAndLocked_data()
    {
        QTest::addColumn<OwnedTemporaryDirectory::Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("module") << OwnedTemporaryDirectory::Kind::Module << "^ekyc-[A-Za-z0-9]{6}$";
        QTest::newRow("camera") << OwnedTemporaryDirectory::Kind::Camera << "^ekyc-camera-[A-Za-z0-9]{6}$";
    }
    void folderIsPrivateNamedAndLocked()
    {
        QFETCH(OwnedTemporaryDirectory::Kind, kind);
        QFETCH(QString, name);
        QString path;
        {
            const OwnedTemporaryDirectory folder(kind);
            QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
            path = folder.path();
            const QFileInfo info(path);
            QCOMPARE(info.absolutePath(), temporary->path());
            QVERIFY2(QRegularExpression(name).match(info.fileName()).hasMatch(), qPrintable(info.fileName()));
            QCOMPARE(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QCOMPARE(folder.filePath(QStringLiteral("REC1.mp4")), path + QStringLiteral("/REC1.mp4"));
            QCOMPARE(tree(path), QStringList{lockName});

            // This process's own folder is never taken for an abandoned one.
            OwnedTemporaryDirectory::removeAbandoned();
            QCOMPARE(tree(path), QStringList{lockName});
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    // The app killed during an upload: its picture stays until the module starts again.
    void killedRunsFolderIsRemovedAtStart_data()
    {
        QTest::addColumn<bool>("terminate");
        QTest::newRow("SIGKILL") << false;
        QTest::newRow("SIGTERM") << true;
    }
    void killedRunsFolderIsRemovedAtStart()
    {
        QFETCH(bool, terminate);
        FolderHolder killed(temporary->path(), {QStringLiteral("module")});
        QVERIFY(!killed.filePath().isEmpty());
        killed.end(terminate);
        QVERIFY(QFileInfo::exists(killed.filePath()));

        OwnedTemporaryDirectory::removeAbandoned();
        QVERIFY(!QFileInfo::exists(killed.folder()));
        QCOMPARE(tree(temporary->path()), QStringList());
    }

    // Another app with the module, running at the same time, keeps its folder.
    void runningProcessKeepsItsFolder()
    {
        FolderHolder running(temporary->path(), {QStringLiteral("module")});
        QVERIFY(!running.filePath().isEmpty());
        const QStringList before = tree(running.folder());
        QVERIFY(before.contains(QStringLiteral("front.jpg")));

        OwnedTemporaryDirectory::removeAbandoned();
        QCOMPARE(tree(running.folder()), before);
        running.end();
        OwnedTemporaryDirectory::removeAbandoned();
        QVERIFY(!QFileInfo::exists(running.folder()));
    }

    // What the sweep cannot tell is a folder of the module's is left alone, even with a dead owner's
    // lock: other names, a folder without a lock (one being made, or from a build that made none),
    // links, files.
    void onlyTheModulesFoldersAreRemoved_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("another name") << "photos-AbCdEf";
        QTest::newRow("a longer name") << "ekyc-AbCdEfGh";
        QTest::newRow("another kind") << "ekyc-video-AbCdEf";
        QTest::newRow("no lock") << "no lock";
        QTest::newRow("the lock is a link") << "lock link";
        QTest::newRow("the folder is a link") << "folder link";
        QTest::newRow("a file") << "file";
    }
    void onlyTheModulesFoldersAreRemoved()
    {
        QFETCH(QString, shape);
        FolderHolder killed(temporary->path(), {QStringLiteral("module")});
        QVERIFY(!killed.filePath().isEmpty());
        killed.end();
        const QString left = killed.folder();
        const QString ownName = QStringLiteral("ekyc-AbCdEf");
        if (shape == u"no lock") {
            QVERIFY(QFile::remove(left + QLatin1Char('/') + lockName));
        } else if (shape == u"lock link") {
            QVERIFY(QFile::rename(left + QLatin1Char('/') + lockName, inTemporary(QStringLiteral("stale.lock"))));
            QVERIFY(QFile::link(inTemporary(QStringLiteral("stale.lock")), left + QLatin1Char('/') + lockName));
        } else if (shape == u"folder link") {
            QVERIFY(QDir().rename(left, inTemporary(QStringLiteral("elsewhere"))));
            QVERIFY(QFile::link(inTemporary(QStringLiteral("elsewhere")), inTemporary(ownName)));
        } else if (shape == u"file") {
            QVERIFY(QDir().rename(left, inTemporary(QStringLiteral("elsewhere"))));
            QFile file(inTemporary(ownName));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().rename(left, inTemporary(shape)));
        }
        const QStringList before = tree(temporary->path());

        OwnedTemporaryDirectory::removeAbandoned();
        QCOMPARE(tree(temporary->path()), before);
    }
};

QTEST_GUILESS_MAIN(TestOwnedTemporaryDirectory)
#include "tst_ownedtemporarydirectory.moc"
