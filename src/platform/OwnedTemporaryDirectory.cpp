#include "platform/OwnedTemporaryDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <unistd.h>

#include <chrono>

namespace ekyc {

namespace {

// Hidden, so listings of the folder's pictures do not see it.
const QString lockName = QStringLiteral(".lock");

QString prefix(OwnedTemporaryDirectory::Kind kind)
{
    switch (kind) {
    case OwnedTemporaryDirectory::Kind::Module: return QStringLiteral("ekyc-");
    case OwnedTemporaryDirectory::Kind::Camera: return QStringLiteral("ekyc-camera-");
    }
    return {};
}

// The names QTemporaryDir gives the prefixes above.
bool isOwnName(const QString &name)
{
    static const QRegularExpression own(QStringLiteral("^ekyc-(camera-)?[A-Za-z0-9]{6}$"));
    return own.match(name).hasMatch();
}

// Removes `folder`, whose `lock` this process holds, the lock last: a process killed meanwhile
// leaves the rest locked by a process that has ended, which a later start sweeps.
void removeLocked(const QString &folder, QLockFile &lock)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == lockName)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    lock.unlock();
    QDir().rmdir(folder);
}

// A process makes its folder's lock right after the folder and writes the lock at once: a folder
// still without one, or a lock still naming no process, after this long is what a process killed
// there left, not one being made.
constexpr std::chrono::seconds settleTime{30};

bool hasSettled(const QString &path)
{
    // A time ahead of the clock has not settled: a clock set back never makes a new folder look old.
    const QDateTime changed = QFileInfo(path).lastModified();
    return changed.isValid()
           && changed.msecsTo(QDateTime::currentDateTime()) > std::chrono::milliseconds(settleTime).count();
}

bool isEmptyFolder(const QString &folder)
{
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Takes `lock`, in `folder`, when no running process owns the folder, whatever state a kill during
// a take-over or a removal left the lock in. Of two starts sweeping at once, the one that makes the
// lock takes the folder; the other sees a running owner.
bool takeOver(const QString &folder, QLockFile &lock)
{
    const QFileInfo lockFile(lock.fileName());
    if (lockFile.isSymLink())
        return false;
    if (!lockFile.exists()) {
        // A process writes nothing before its lock and removes the lock after everything else, so
        // anything in a folder without one (pictures, the ".lock.rmlock" of QLockFile's take-over) was
        // left by a take-over killed after it had removed the dead owner's lock.
        return !isEmptyFolder(folder) && lock.tryLock();
    }
    if (!lockFile.isFile())
        return false;
    // QLockFile takes over a lock whose process has ended.
    if (lock.tryLock())
        return true;
    // A lock that names no process was being written when its process was killed.
    return lock.error() == QLockFile::LockFailedError && !lock.getLockInfo(nullptr, nullptr, nullptr)
           && hasSettled(lock.fileName()) && lock.removeStaleLockFile() && lock.tryLock();
}

} // namespace

OwnedTemporaryDirectory::OwnedTemporaryDirectory(Kind kind)
    : folder_(QDir::tempPath() + QLatin1Char('/') + prefix(kind) + QStringLiteral("XXXXXX"))
{
    // QTemporaryDir makes the folder 0700. The lock comes before anything is written in it.
    if (!folder_.isValid()) {
        error_ = folder_.errorString();
        return;
    }
    lock_ = std::make_unique<QLockFile>(folder_.filePath(lockName));
    if (!lock_->tryLock()) {
        error_ = QStringLiteral("cannot lock ") + lock_->fileName();
        lock_.reset();
        folder_.remove();
        return;
    }
    folder_.setAutoRemove(false);
}

OwnedTemporaryDirectory::~OwnedTemporaryDirectory()
{
    if (lock_)
        removeLocked(folder_.path(), *lock_);
}

bool OwnedTemporaryDirectory::isValid() const
{
    return lock_ != nullptr;
}

QString OwnedTemporaryDirectory::errorString() const
{
    return error_;
}

QString OwnedTemporaryDirectory::path() const
{
    return folder_.path();
}

QString OwnedTemporaryDirectory::filePath(const QString &fileName) const
{
    return folder_.filePath(fileName);
}

void OwnedTemporaryDirectory::removeAbandoned()
{
    const QDir temporary(QDir::tempPath());
    const QFileInfoList entries = temporary.entryInfoList({QStringLiteral("ekyc-*")},
                                                          QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : entries) {
        if (!isOwnName(folder.fileName()) || folder.isSymLink() || folder.ownerId() != ::geteuid())
            continue;
        QLockFile lock(folder.filePath() + QLatin1Char('/') + lockName);
        // Only a dead owner makes a lock it wrote stale, however old it is.
        lock.setStaleLockTime(0);
        if (takeOver(folder.filePath(), lock))
            removeLocked(folder.filePath(), lock);
        // Made and killed before its lock, or emptied by a removal killed before its last step.
        else if (isEmptyFolder(folder.filePath()) && hasSettled(folder.filePath()))
            QDir().rmdir(folder.filePath());
    }
}

} // namespace ekyc
