/*
 * Keeps one module folder for the whole process in a function-local static, and makes it again on
 * the next path() call when it is missing or no longer valid. Files are written through QSaveFile,
 * so a failed write leaves no partial file behind. writeNewFile gives each file a uniquely named
 * subfolder that outlives its QTemporaryDir, and removeFile removes that subfolder again only when
 * it lies directly inside the module folder.
 */
#include "platform/TemporaryDirectory.h"

#include "platform/OwnedTemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace ekyc {

namespace {

std::unique_ptr<OwnedTemporaryDirectory> &folder()
{
    // Starts empty; path() fills it on its first call.
    static std::unique_ptr<OwnedTemporaryDirectory> dir;
    return dir;
}

QString write(const QString &filePath, const QByteArray &bytes)
{
    QSaveFile file(filePath);
    // QSaveFile writes to a temporary file and moves it onto filePath only at commit(), so an
    // existing file is replaced whole or not at all; a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write " + filePath.toStdString() + ": " + file.errorString().toStdString());
    return filePath;
}

} // namespace

QString TemporaryDirectory::path()
{
    std::unique_ptr<OwnedTemporaryDirectory> &dir = folder();
    if (!dir || !dir->isValid()) {
        dir = std::make_unique<OwnedTemporaryDirectory>(OwnedTemporaryDirectory::Kind::Module);
        if (!dir->isValid())
            throw std::runtime_error("cannot create the temporary folder: " + dir->errorString().toStdString());
    }
    return dir->path();
}

QString TemporaryDirectory::writeFile(const QString &fileName, const QByteArray &bytes)
{
    return write(path() + QLatin1Char('/') + fileName, bytes);
}

QString TemporaryDirectory::writeNewFile(const QString &fileName, const QByteArray &bytes)
{
    // The XXXXXX template gives a fresh subfolder, so two calls with the same fileName never
    // collide.
    QTemporaryDir own(path() + QStringLiteral("/XXXXXX"));
    if (!own.isValid())
        throw std::runtime_error("cannot create a folder for " + fileName.toStdString() + ": "
                                 + own.errorString().toStdString());
    const QString filePath = write(own.filePath(fileName), bytes);
    // Kept past this scope; removeFile deletes it once its file is gone.
    own.setAutoRemove(false);
    return filePath;
}

void TemporaryDirectory::removeFile(const QString &filePath)
{
    QFile::remove(filePath);
    // A file from writeFile sits directly in the module folder, whose own parent differs, so the
    // module folder itself is never removed here.
    const QString fileFolder = QFileInfo(filePath).absolutePath();
    const std::unique_ptr<OwnedTemporaryDirectory> &dir = folder();
    // rmdir leaves a folder that still holds anything.
    if (dir && dir->isValid() && QFileInfo(fileFolder).absolutePath() == QFileInfo(dir->path()).absoluteFilePath())
        QDir().rmdir(fileFolder);
}

} // namespace ekyc
