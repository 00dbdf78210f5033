#include "platform/OwnedTemporaryDirectory.h"

#include "FolderHolder.h"
#include "LocalTmpdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>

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

// What `remove` deleted of `folder` (its subfolders' entries named from it), in order, split by
// whether the folder held its lock file at that moment. The lock goes last when a process killed at
// any point of the removal leaves a folder that a later start still takes for abandoned.
struct Removals
{
    QStringList locked;
    QStringList unlocked;
};

Removals watchRemovals(const QString &folder, const std::function<void()> &remove)
{
    Removals removals;
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0)
        qFatal("inotify: %s", strerror(errno));
    std::map<int, QString> prefixes;
    const auto watch = [&](const QString &path) {
        const int id = inotify_add_watch(watcher, QFile::encodeName(path).constData(), IN_CREATE | IN_DELETE | IN_MOVE);
        if (id < 0)
            qFatal("inotify: %s", strerror(errno));
        const QString relative = QDir(folder).relativeFilePath(path);
        prefixes[id] = relative == u"." ? QString() : relative + QLatin1Char('/');
    };
    watch(folder);
    QDirIterator subfolders(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                            QDirIterator::Subdirectories);
    while (subfolders.hasNext())
        watch(subfolders.next());

    bool locked = QFileInfo::exists(folder + QLatin1Char('/') + lockName);
    remove();

    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t size;
    while ((size = ::read(watcher, buffer, sizeof buffer)) > 0) {
        for (char *at = buffer; at < buffer + size;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            at += sizeof(inotify_event) + event->len;
            if (!event->len)
                continue;
            const QString name = prefixes[event->wd] + QFile::decodeName(event->name);
            // Beside the lock, QLockFile briefly makes ".lock.rmlock" to take over a dead owner's lock.
            if (name.startsWith(lockName)) {
                if (name == lockName)
                    locked = (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0;
            } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                (locked ? removals.locked : removals.unlocked) << name;
            }
        }
    }
    ::close(watcher);
    return removals;
}

// A picture and a folder holding one, as the module writes them (writeFile, writeNewFile).
void addPictures(const QString &folder)
{
    QFile front(folder + QStringLiteral("/front.jpg"));
    QVERIFY(front.open(QIODevice::WriteOnly) && front.write("front") > 0);
    QVERIFY(QDir(folder).mkdir(QStringLiteral("AbCdEf")));
    QFile back(folder + QStringLiteral("/AbCdEf/back.jpg"));
    QVERIFY(back.open(QIODevice::WriteOnly) && back.write("back") > 0);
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

    // A folder's pictures go before its lock, whether its owner removes it or a start sweeps it after
    // the owner was killed: a start killed in the middle of the sweep leaves the folder locked by a
    // process that has ended, which the next start sweeps.
    void picturesGoBeforeTheLock_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("swept after its run was killed") << true;
        QTest::newRow("removed by its owner") << false;
    }
    void picturesGoBeforeTheLock()
    {
        QFETCH(bool, killed);
        std::optional<FolderHolder> run;
        std::optional<OwnedTemporaryDirectory> own;
        QString folder;
        if (killed) {
            run.emplace(temporary->path(), QStringList{QStringLiteral("module")});
            QVERIFY(!run->filePath().isEmpty());
            run->end();
            folder = run->folder();
        } else {
            own.emplace(OwnedTemporaryDirectory::Kind::Module);
            QVERIFY(own->isValid());
            folder = own->path();
        }
        addPictures(folder);

        Removals removals = watchRemovals(folder, [&] {
            if (killed)
                OwnedTemporaryDirectory::removeAbandoned();
            else
                own.reset();
        });
        QCOMPARE(removals.unlocked, QStringList());
        removals.locked.sort();
        QCOMPARE(removals.locked, (QStringList{"AbCdEf", "AbCdEf/back.jpg", "front.jpg"}));
        QVERIFY(!QFileInfo::exists(folder));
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
