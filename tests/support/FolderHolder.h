#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace ekyc::test {

// A process that makes the module's or a camera's temporary folder under `temporary` (its TMPDIR),
// writes a file in it and runs until killed (tests/support/folder_holder): another run of the app,
// alive or killed. Or a start's sweep of that folder.
class FolderHolder
{
public:
    // `arguments`: {"module"}, {"camera", folder of pictures} or {"sweep"}. Returns once the file is
    // written or the sweep done; filePath() is empty when the process failed or paused. `pauseAt`
    // stops the process for good at one step of its file work instead (tests/support/pause_at), to
    // be killed there: the constructor then returns once it has stopped.
    FolderHolder(const QString &temporary, const QStringList &arguments, const QString &pauseAt = {});
    ~FolderHolder();

    QString filePath() const { return filePath_; }
    bool paused() const { return paused_; }
    QString folder() const;
    // Ends the process the way a phone does, without its exit (SIGKILL or SIGTERM), and waits for it.
    void end(bool terminate = false);

private:
    QProcess process_;
    QString filePath_;
    bool paused_ = false;
};

} // namespace ekyc::test
