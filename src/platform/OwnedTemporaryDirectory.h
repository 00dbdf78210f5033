#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QLockFile;

namespace ekyc {

// A private folder (0700) under the system's temporary folder, held by this process through a lock
// file inside it and removed with everything in it when the object goes, the lock last. A killed
// process cannot remove its folders; removeAbandoned, run when the module starts, does.
class OwnedTemporaryDirectory
{
public:
    // Each kind has a name of its own: "ekyc-XXXXXX" for the module's pictures, "ekyc-camera-XXXXXX"
    // for a camera service's stills and recordings.
    enum class Kind { Module, Camera };

    explicit OwnedTemporaryDirectory(Kind kind);
    ~OwnedTemporaryDirectory();
    OwnedTemporaryDirectory(const OwnedTemporaryDirectory &) = delete;
    OwnedTemporaryDirectory &operator=(const OwnedTemporaryDirectory &) = delete;

    // False when the folder or its lock could not be made; errorString then says why.
    bool isValid() const;
    QString errorString() const;
    QString path() const;
    QString filePath(const QString &fileName) const;

    // Removes this user's folders of these names under the system's temporary folder whose process has
    // ended, whatever a kill during a removal or a lock's take-over left of them. A folder whose
    // process runs is kept, and so is one being made: empty, or with a lock not yet written, until it
    // has stayed so for 30 s. Each folder's lock is taken over and removed last, so a sweep cut short
    // is taken up by the next one. Safe on any thread: this process's own folders are locked by a
    // running process.
    static void removeAbandoned();

private:
    QTemporaryDir folder_;
    // Made before anything is written in the folder, released once the rest of it is removed.
    std::unique_ptr<QLockFile> lock_;
    QString error_;
};

} // namespace ekyc
