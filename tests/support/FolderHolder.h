#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace ekyc::test {

// A process that makes the module's or a camera's temporary folder under `temporary` (its TMPDIR),
// writes a file in it and runs until killed (tests/support/folder_holder): another run of the app,
// alive or killed.
class FolderHolder
{
public:
    // `arguments`: {"module"} or {"camera", folder of pictures}. Returns once the file is written;
    // filePath() is empty when the process failed.
    FolderHolder(const QString &temporary, const QStringList &arguments);
    ~FolderHolder();

    QString filePath() const { return filePath_; }
    QString folder() const;
    // Ends the process the way a phone does, without its exit (SIGKILL or SIGTERM), and waits for it.
    void end(bool terminate = false);

private:
    QProcess process_;
    QString filePath_;
};

} // namespace ekyc::test
