/*
 * Starts the helper process with its own TMPDIR (and, when a pause step is given, the pause
 * library preloaded with that step in EKYC_PAUSE_AT) and reads its first line of output: the path
 * of the file it wrote, or "paused". The destructor ends the process through end(), killing it if
 * it still runs.
 */
#include "FolderHolder.h"

#include <QFileInfo>
#include <QProcessEnvironment>

namespace ekyc::test {

FolderHolder::FolderHolder(const QString &temporary, const QStringList &arguments, const QString &pauseAt)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    if (!pauseAt.isEmpty()) {
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(EKYC_PAUSE_AT_LIBRARY));
        environment.insert(QStringLiteral("EKYC_PAUSE_AT"), pauseAt);
    }
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(EKYC_FOLDER_HOLDER), arguments);
    // The path comes once the file is written; a failed process ends instead.
    while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
    }
    // The loop stops when a whole line arrived or a 30-second wait brings nothing or the process
    // ends; without a line the text stays empty.
    const QString line = process_.canReadLine() ? QString::fromLocal8Bit(process_.readLine()).trimmed() : QString();
    // A paused process leaves filePath_ empty.
    paused_ = !pauseAt.isEmpty() && line == u"paused";
    if (!paused_)
        filePath_ = line;
}

FolderHolder::~FolderHolder()
{
    end();
}

QString FolderHolder::folder() const
{
    return QFileInfo(filePath_).absolutePath();
}

void FolderHolder::end(bool terminate)
{
    // An ended process is left alone, so end() may be called before the destructor calls it again.
    if (process_.state() == QProcess::NotRunning)
        return;
    if (terminate)
        process_.terminate();
    else
        process_.kill();
    // Waits at most 30 seconds for the process to be gone.
    process_.waitForFinished(30000);
}

} // namespace ekyc::test
