#include "platform/PluginLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QPluginLoader>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <dlfcn.h>

namespace ekyc {

namespace {
QMutex &mutex()
{
    static QMutex m;
    return m;
}

// Kept for the life of the process: a plugin's objects may outlive anything that could unload it.
QHash<QString, QObject *> &loaded()
{
    static QHash<QString, QObject *> roots;
    return roots;
}

// The first folder holding the plugin, else the path in the first folder (for the error message).
QString locate(const QString &name)
{
    const QStringList searched = PluginLoader::folders();
    for (const QString &folder : searched) {
        QPluginLoader probe(QDir(folder).filePath(name));
        if (!probe.fileName().isEmpty())
            return probe.fileName();
    }
    return searched.isEmpty() ? name : QDir(searched.first()).filePath(name);
}
} // namespace

QString PluginLoader::libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&PluginLoader::libraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QStringList PluginLoader::folders()
{
    const QString variable = qEnvironmentVariable(pathVariable);
    if (!variable.isEmpty())
        return variable.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString own = libraryFolder();
    return own.isEmpty() ? QStringList{} : QStringList{QDir(own).filePath(QStringLiteral("ekyc-plugins"))};
}

QObject *PluginLoader::instance(const QString &name, const QString &what)
{
    QMutexLocker lock(&mutex());
    if (QObject *root = loaded().value(name))
        return root;
    QPluginLoader loader(locate(name));
    QObject *root = loader.instance();
    if (!root) {
        Console::print(QStringLiteral("Cannot load %1 (plugin %2, looked in %3): %4")
                           .arg(what, name, folders().join(QLatin1Char(':')), loader.errorString()));
        return nullptr;
    }
    loaded().insert(name, root);
    return root;
}

QCoro::Task<> PluginLoader::preload(const QString &name)
{
    {
        QMutexLocker lock(&mutex());
        if (loaded().contains(name))
            co_return;
    }
    const QString path = locate(name);
    // The library stays loaded after the QLibrary is gone: QLibrary never unloads on destruction.
    auto loading = QtConcurrent::run([path] { QLibrary(path).load(); });
    co_await std::move(loading);
}

} // namespace ekyc
