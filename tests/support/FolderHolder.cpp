#include "FolderHolder.h"

#include <QFileInfo>
#include <QProcessEnvironment>

namespace ekyc::test {

FolderHolder::FolderHolder(const QString &temporary, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(EKYC_FOLDER_HOLDER), arguments);
    // The path comes once the file is written; a failed process ends instead.
    while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
    }
    if (process_.canReadLine())
        filePath_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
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
    if (process_.state() == QProcess::NotRunning)
        return;
    if (terminate)
        process_.terminate();
    else
        process_.kill();
    process_.waitForFinished(30000);
}

} // namespace ekyc::test
