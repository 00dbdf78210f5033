#pragma once

#include <QByteArray>
#include <QString>

namespace ekyc {

// The module's own temporary folder: created on first use under the system's temporary folder,
// readable by this user only (0700), removed when the process exits, or at the module's next start
// when the process was killed (OwnedTemporaryDirectory). Pictures of ID cards and faces are written
// here, never to the shared folder.
class TemporaryDirectory
{
public:
    TemporaryDirectory() = delete;

    // Throws std::runtime_error when the folder cannot be made.
    static QString path();
    // Writes (replacing) `fileName` in the folder, flushed, and returns its path. Throws
    // std::runtime_error when the file cannot be written.
    static QString writeFile(const QString &fileName, const QByteArray &bytes);
    // Writes `fileName` in a new folder of its own inside the folder, so that no other write
    // replaces or removes it, and returns its path. Throws as writeFile.
    static QString writeNewFile(const QString &fileName, const QByteArray &bytes);
    // Removes a file; the folder writeNewFile made for it goes with it.
    static void removeFile(const QString &filePath);
};

} // namespace ekyc
