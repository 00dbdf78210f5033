#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace ekyc::test {

// How a run of the demo host ended: its exit status (-1 when it crashed or was killed), its console
// output, the pictures it left and the gallery's index.html.
struct WalkRun
{
    int exitCode = -1;
    QString output;
    // The lines of `output` that are not messages of the demo host's own logging category: the
    // module's, and what Qt and Chromium print.
    QStringList notHostLines;
    int pictures = 0;
    QString galleryIndex;
};

// apps/demo-host/walks of the source tree.
QString walksDir();
bool writeJson(const QString &path, const QJsonObject &object);

// A copy of the walk file `name` in `dir`, its relative paths made absolute, with `overrides` set.
QString copiedWalk(const QString &name, const QJsonObject &overrides, const QTemporaryDir &dir);

// Runs the demo host on `walkFile` against `backendUrl` with the build's camera frames (it finds the
// build's models itself, as the README runs it);
// the gallery goes to walk-gallery/<galleryName> under the build tree.
WalkRun runHost(const QString &walkFile, const QString &backendUrl, const QString &galleryName,
                const QStringList &extraArguments = {}, int timeLimitMs = 150000);

} // namespace ekyc::test
