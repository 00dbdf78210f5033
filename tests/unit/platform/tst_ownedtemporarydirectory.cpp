#include "platform/OwnedTemporaryDirectory.h"

#include "FolderHolder.h"
#include "LocalTmpdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <utility>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// Whose pid a lock file names: a process that has ended, a running one, or none yet (made and not
// yet written).
enum class Writer { Ended, Running, Unwritten };
using LockFiles = QList<std::pair<QString, Writer>>;
// What a folder holds beside its lock files: pictures, a removal's remains, nothing.
enum class Pictures { All, Some, None };

} // namespace

Q_DECLARE_METATYPE(OwnedTemporaryDirectory::Kind)
Q_DECLARE_METATYPE(LockFiles)
Q_DECLARE_METATYPE(Pictures)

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

// A pid no process runs: a child's that has exited.
qint64 endedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What QLockFile writes in a lock of this program's, naming `pid`.
QByteArray lockText(qint64 pid)
{
    QTemporaryDir folder;
    QLockFile lock(folder.filePath(lockName));
    if (!lock.tryLock())
        qFatal("cannot lock %s", qPrintable(lock.fileName()));
    QFile file(lock.fileName());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(lock.fileName()));
    QList<QByteArray> lines = file.readAll().split('\n');
    lines[0] = QByteArray::number(pid);
    return lines.join('\n');
}

// Makes `folder` as a process stopped or killed at some step left it: its lock files (none when a
// kill falls between them), and what a removal had left of its pictures.
void stageFolder(const QString &folder, const LockFiles &locks, Pictures pictures)
{
    QVERIFY(QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (const auto &[name, writer] : locks) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        if (writer == Writer::Unwritten)
            continue;
        const qint64 pid = writer == Writer::Ended ? endedPid() : QCoreApplication::applicationPid();
        QVERIFY(file.write(lockText(pid)) > 0);
    }
    if (pictures == Pictures::All)
        addPictures(folder);
    else if (pictures == Pictures::Some)
        QVERIFY(QDir(folder).mkdir(QStringLiteral("AbCdEf")));
}

// As a start some time later sees it: `path` last changed an hour ago.
void backdate(const QString &path)
{
    const timespec anHourAgo{std::time(nullptr) - 3600, 0};
    const timespec times[2] = {anHourAgo, anHourAgo};
    QVERIFY2(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0,
             strerror(errno));
}

void backdateFolder(const QString &folder)
{
    // The folder last: dating its entries does not change it.
    for (const QString &entry : tree(folder))
        backdate(folder + QLatin1Char('/') + entry);
    backdate(folder);
}

QStringList lockFilesIn(const QString &folder)
{
    return QDir(folder).entryList({lockName + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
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

    // Every state a kill during a folder's making, its removal or the take-over of its lock leaves
    // is swept by a later start; a running process's folder never, nor one being made. A folder of
    // each kind is staged as the process stopped there left it, its lock files naming a process that
    // has ended or runs; "settled" when the start comes a while after the kill.
    void everyStateAKillLeavesIsSwept_data()
    {
        QTest::addColumn<LockFiles>("locks");
        QTest::addColumn<Pictures>("pictures");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<bool>("removed");
        const QString lock = lockName;
        const QString rmlock = lockName + QStringLiteral(".rmlock");
        const QString rmrmlock = rmlock + QStringLiteral(".rmlock");
        const Writer ended = Writer::Ended;
        const Writer running = Writer::Running;
        const Writer unwritten = Writer::Unwritten;

        // The owner's removal, or a sweep's after its take-over, goes through the pictures and then
        // the lock, and then the folder.
        QTest::newRow("removal killed before it began") << LockFiles{{lock, ended}} << Pictures::All << false << true;
        QTest::newRow("removal killed with the pictures partly gone")
            << LockFiles{{lock, ended}} << Pictures::Some << false << true;
        // QLockFile's take-over makes ".lock.rmlock", removes the dead lock, removes ".lock.rmlock",
        // makes its own lock; over a dead ".lock.rmlock" it does the same one name further.
        QTest::newRow("take-over killed making its rmlock")
            << LockFiles{{lock, ended}, {rmlock, unwritten}} << Pictures::All << true << true;
        QTest::newRow("take-over killed holding its rmlock")
            << LockFiles{{lock, ended}, {rmlock, ended}} << Pictures::All << false << true;
        QTest::newRow("take-over killed after the dead lock went")
            << LockFiles{{rmlock, ended}} << Pictures::All << false << true;
        QTest::newRow("take-over killed after the dead lock went, no pictures")
            << LockFiles{{rmlock, ended}} << Pictures::None << false << true;
        QTest::newRow("take-over killed after its rmlock went") << LockFiles{} << Pictures::All << false << true;
        QTest::newRow("take-over killed after its rmlock went, pictures partly gone")
            << LockFiles{} << Pictures::Some << false << true;
        QTest::newRow("take-over killed making its lock")
            << LockFiles{{lock, unwritten}} << Pictures::All << true << true;
        QTest::newRow("take-over killed holding the rmlock's rmlock")
            << LockFiles{{lock, ended}, {rmlock, ended}, {rmrmlock, ended}} << Pictures::All << false << true;
        QTest::newRow("take-over killed after the dead rmlock went")
            << LockFiles{{lock, ended}, {rmrmlock, ended}} << Pictures::All << false << true;
        // The owner of a folder makes it empty, then its lock, and writes the lock at once.
        QTest::newRow("made and killed before its lock, or removal killed after the lock went")
            << LockFiles{} << Pictures::None << true << true;
        QTest::newRow("made and killed writing its lock")
            << LockFiles{{lock, unwritten}} << Pictures::None << true << true;
        // What a running process may be in the middle of, or a kill a moment ago: kept until it has
        // had the time to write its lock.
        QTest::newRow("a folder being made") << LockFiles{} << Pictures::None << false << false;
        QTest::newRow("a folder whose lock is being written")
            << LockFiles{{lock, unwritten}} << Pictures::None << false << false;
        QTest::newRow("a take-over writing its lock")
            << LockFiles{{lock, unwritten}} << Pictures::All << false << false;
        QTest::newRow("a take-over writing its rmlock")
            << LockFiles{{lock, ended}, {rmlock, unwritten}} << Pictures::All << false << false;
        // A running process's folder, and one a running sweep takes over.
        QTest::newRow("a running run's folder") << LockFiles{{lock, running}} << Pictures::All << true << false;
        QTest::newRow("a running sweep's folder, the rmlock of a take-over killed before it")
            << LockFiles{{lock, running}, {rmlock, ended}} << Pictures::All << true << false;
        QTest::newRow("a running take-over holding its rmlock")
            << LockFiles{{lock, ended}, {rmlock, running}} << Pictures::All << false << false;
        // Its owner has ended once a take-over began, whoever runs it: the start that makes the lock
        // takes the folder, the running take-over then finds it owned.
        QTest::newRow("a running take-over after the dead lock went")
            << LockFiles{{rmlock, running}} << Pictures::All << false << true;
    }
    void everyStateAKillLeavesIsSwept()
    {
        QFETCH(LockFiles, locks);
        QFETCH(Pictures, pictures);
        QFETCH(bool, settled);
        QFETCH(bool, removed);
        for (const QString &name : {QStringLiteral("ekyc-AbCdEf"), QStringLiteral("ekyc-camera-AbCdEf")}) {
            const QString folder = inTemporary(name);
            stageFolder(folder, locks, pictures);
            if (QTest::currentTestFailed())
                return;
            if (settled)
                backdateFolder(folder);
        }
        const QStringList before = tree(temporary->path());

        OwnedTemporaryDirectory::removeAbandoned();
        QCOMPARE(tree(temporary->path()), removed ? QStringList() : before);
    }

    // A start's sweep killed at each step of a take-over and of a removal, in a real process stopped
    // there, leaves the state named in the table above, and a later start removes it; one killed in a
    // take-over that a kill left half done, too. "settles": the state is swept once a start comes a
    // while later.
    void killedSweepIsTakenUpByALaterStart_data()
    {
        QTest::addColumn<QString>("killedRun");
        QTest::addColumn<QStringList>("killedSweeps");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("settles");
        const QString lock = lockName;
        const QString rmlock = lockName + QStringLiteral(".rmlock");
        const QString rmrmlock = rmlock + QStringLiteral(".rmlock");
        QTest::newRow("making its rmlock") << QString() << QStringList{"before flock /.lock.rmlock 1"}
                                           << QStringList{lock, rmlock} << true;
        QTest::newRow("holding its rmlock") << QString() << QStringList{"before unlink /.lock 1"}
                                            << QStringList{lock, rmlock} << false;
        QTest::newRow("after the dead lock went") << QString() << QStringList{"after unlink /.lock 1"}
                                                  << QStringList{rmlock} << false;
        QTest::newRow("after its rmlock went") << QString() << QStringList{"after unlink /.lock.rmlock 1"}
                                               << QStringList{} << false;
        QTest::newRow("making its lock") << QString() << QStringList{"before flock /.lock 2"} << QStringList{lock}
                                         << true;
        QTest::newRow("removing the pictures") << QString() << QStringList{"after unlink /front.jpg 1"}
                                               << QStringList{lock} << false;
        QTest::newRow("after its lock went") << QString() << QStringList{"after unlink /.lock 2"} << QStringList{}
                                             << true;
        QTest::newRow("after the dead rmlock went, a sweep before killed holding it")
            << QString() << QStringList{"before unlink /.lock 1", "after unlink /.lock.rmlock 1"}
            << QStringList{lock, rmrmlock} << false;
        QTest::newRow("making its lock after the dead lock went, a sweep before killed there")
            << QString() << QStringList{"after unlink /.lock 1", "before flock /.lock 1"} << QStringList{lock, rmlock}
            << true;
        QTest::newRow("the run killed making its lock")
            << QStringLiteral("before flock /.lock 1") << QStringList{} << QStringList{lock} << true;
    }
    void killedSweepIsTakenUpByALaterStart()
    {
        QFETCH(QString, killedRun);
        QFETCH(QStringList, killedSweeps);
        QFETCH(QStringList, left);
        QFETCH(bool, settles);
        FolderHolder run(temporary->path(), {QStringLiteral("module")}, killedRun);
        QVERIFY(killedRun.isEmpty() ? !run.filePath().isEmpty() : run.paused());
        run.end();
        const QStringList folders = QDir(temporary->path()).entryList({QStringLiteral("ekyc-*")}, QDir::Dirs);
        QCOMPARE(folders.size(), 1);
        const QString folder = inTemporary(folders[0]);
        if (killedRun.isEmpty())
            addPictures(folder);

        for (const QString &step : killedSweeps) {
            FolderHolder sweep(temporary->path(), {QStringLiteral("sweep")}, step);
            QVERIFY2(sweep.paused(), qPrintable(step));
            sweep.end();
        }
        QCOMPARE(lockFilesIn(folder), left);

        if (settles)
            backdateFolder(folder);
        OwnedTemporaryDirectory::removeAbandoned();
        QCOMPARE(tree(temporary->path()), QStringList());
    }

    // What the sweep cannot tell is a folder of the module's is left alone, even with a dead owner's
    // lock: other names, links, files.
    void onlyTheModulesFoldersAreRemoved_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("another name") << "photos-AbCdEf";
        QTest::newRow("a longer name") << "ekyc-AbCdEfGh";
        QTest::newRow("another kind") << "ekyc-video-AbCdEf";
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
        if (shape == u"lock link") {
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
