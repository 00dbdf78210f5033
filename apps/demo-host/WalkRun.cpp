/*
 * Test helpers that run the built demo host as a child process on a walk file and collect how it
 * ended. copiedWalk prepares a walk in a temporary folder. runHost clears the gallery folder,
 * starts the host with a message pattern that prefixes each line with its logging category, waits,
 * and then strips those prefixes to separate host lines from the rest. Both helpers rely on
 * EKYC_SOURCE_DIR and EKYC_BUILD_DIR being set.
 */
#include "WalkRun.h"

#include "HostLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace ekyc::test {

QString walksDir()
{
    return qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/apps/demo-host/walks");
}

bool writeJson(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    // False when the file cannot be opened for writing or nothing was written.
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) > 0;
}

QString copiedWalk(const QString &name, const QJsonObject &overrides, const QTemporaryDir &dir)
{
    QFile original(QDir(walksDir()).filePath(name));
    // An empty string signals failure, both here and when writing the copy fails.
    if (!original.open(QIODevice::ReadOnly))
        return {};
    QJsonObject walk = QJsonDocument::fromJson(original.readAll()).object();
    // Relative paths are resolved against the original walk's folder, because the copy lives in a
    // different directory.
    const QDir base = QFileInfo(original).dir();
    for (const QLatin1String key : {QLatin1String("config"), QLatin1String("backend_scenario")})
        walk.insert(key, base.absoluteFilePath(walk.value(key).toString()));
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        walk.insert(it.key(), it.value());
    const QString path = dir.filePath(name);
    return writeJson(path, walk) ? path : QString();
}

WalkRun runHost(const QString &walkFile, const QString &backendUrl, const QString &galleryName,
                const QStringList &extraArguments, int timeLimitMs)
{
    const QString build = qEnvironmentVariable("EKYC_BUILD_DIR");
    const QString gallery = build + QStringLiteral("/walk-gallery/") + galleryName;
    // The previous run's pictures are removed so that the picture count and index describe this
    // run only.
    QDir(gallery).removeRecursively();

    QProcess host;
    // Merged channels put stderr into the same captured output as stdout.
    host.setProcessChannelMode(QProcess::MergedChannels);
    // Run as the README shows: the host finds the models and the camera frames the build made on its
    // own; a walk may name its own camera.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("EKYC_ASSET_DIR"));
    // Each message begins with its logging category, which is taken off again below.
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}\t%{message}"));
    host.setProcessEnvironment(environment);
    host.start(build + QStringLiteral("/apps/demo-host/ekyc-demo-host"),
               QStringList{QStringLiteral("--backend"), backendUrl, QStringLiteral("--walk"), walkFile,
                           QStringLiteral("--gallery"), gallery}
                   + extraArguments);
    WalkRun run;
    // When the time limit passes, the host is killed; QProcess then reports a crash exit, so
    // exitCode becomes -1 below.
    if (!host.waitForFinished(timeLimitMs)) {
        host.kill();
        host.waitForFinished();
    }
    static const QRegularExpression categoryMark(QStringLiteral("^[A-Za-z0-9_.-]+\t"));
    QStringList lines = QString::fromUtf8(host.readAll()).split(u'\n');
    for (QString &line : lines) {
        const QRegularExpressionMatch mark = categoryMark.match(line);
        // Example: "demo.host\t[host] ..." is a host line, while "ekyc.console\t..." goes to
        // notHostLines. A line without a mark has a capture length of 0, so it stays whole and
        // counts as not the host's.
        const bool hosts = mark.hasMatch() && mark.captured().chopped(1) == QLatin1String(ekyc::demo::HostLog::category);
        line.remove(0, mark.capturedLength());
        if (!hosts)
            run.notHostLines << line;
    }
    // output keeps every line, host lines included, with the category prefixes removed.
    run.output = lines.join(u'\n');
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    // Pictures are counted as the PNG files in the gallery folder.
    run.pictures = QDir(gallery).entryList({QStringLiteral("*.png")}).size();
    QFile index(QDir(gallery).filePath(QStringLiteral("index.html")));
    if (index.open(QIODevice::ReadOnly))
        run.galleryIndex = QString::fromUtf8(index.readAll());
    return run;
}

} // namespace ekyc::test
