#include "platform/OwnedTemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <unistd.h>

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
        const QFileInfo lockFile(folder.filePath() + QLatin1Char('/') + lockName);
        if (lockFile.isSymLink() || !lockFile.isFile())
            continue;
        QLockFile lock(lockFile.filePath());
        // Only a dead owner makes the lock stale, however old it is.
        lock.setStaleLockTime(0);
        if (!lock.tryLock())
            continue;
        removeLocked(folder.filePath(), lock);
    }
}

} // namespace ekyc
