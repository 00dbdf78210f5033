#pragma once

#include "platform/Console.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace ekyc {

// The module's own plugins: libraries that bring a heavy dependency (the web engine, the camera
// stack, video codecs) and are loaded the first time something needs them, so that a host does not
// load them at its start.
class PluginLoader
{
public:
    // When set, the folders (separated by ':') searched instead of the default one: "ekyc-plugins"
    // beside the library that holds this code.
    static constexpr const char *pathVariable = "EKYC_PLUGIN_PATH";
    static QStringList folders();

    // The folder of the library that holds this code (libekyc_platform.so): the module's home, from
    // which its plugins and assets are found.
    static QString libraryFolder();

    // The root object of plugin `name` (a library file name without prefix and suffix), loaded on the
    // first call; null when it cannot be loaded, and then the console says why, naming `what` the
    // customer misses. Safe on any thread.
    static QObject *instance(const QString &name, const QString &what);

    template<class Interface>
    static Interface *get(const QString &name, const QString &what)
    {
        QObject *root = instance(name, what);
        auto *plugin = qobject_cast<Interface *>(root);
        if (root && !plugin)
            Console::print(QStringLiteral("Cannot use %1: the plugin %2 does not provide %3").arg(what, name, QLatin1String(qobject_interface_iid<Interface *>())));
        return plugin;
    }

    // Loads the plugin's libraries on a worker thread, so that a later instance() is quick and the
    // screen goes on meanwhile. Failures are left for instance() to report.
    static QCoro::Task<> preload(const QString &name);
};

} // namespace ekyc
