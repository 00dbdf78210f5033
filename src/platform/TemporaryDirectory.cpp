#include "platform/TemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace ekyc {

QString TemporaryDirectory::path()
{
    // QTemporaryDir creates the folder with owner-only permissions.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir || !dir->isValid()) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ekyc-XXXXXX"));
        if (!dir->isValid())
            throw std::runtime_error("cannot create the temporary folder: " + dir->errorString().toStdString());
    }
    return dir->path();
}

QString TemporaryDirectory::writeFile(const QString &fileName, const QByteArray &bytes)
{
    const QString filePath = path() + QLatin1Char('/') + fileName;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write " + filePath.toStdString() + ": " + file.errorString().toStdString());
    return filePath;
}

} // namespace ekyc
