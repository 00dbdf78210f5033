#pragma once

#include <QFuture>
#include <QImage>
#include <QString>
#include <QThreadPool>

#include <QCoro/QCoroTask>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

namespace ekyc {

class VideoEncoder;

// Records pictures into an MP4 file on a worker thread, so the camera's thread only hands them over.
// No picture is dropped: when the encoder falls behind, add() waits for room.
class VideoRecorder
{
public:
    // Opens the file and the encoder at once; throws std::runtime_error when that fails.
    VideoRecorder(const QString &path, QSize size, int framesPerSecond);
    // Stops the worker; a recording not finished is left incomplete.
    ~VideoRecorder();

    void add(const QImage &picture);
    // Encodes what is queued and completes the file; rethrows the worker's error.
    QCoro::Task<> finish();

    const QString &path() const { return path_; }

private:
    void run();

    QString path_;
    std::unique_ptr<VideoEncoder> writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QImage> queue_;
    bool ending_ = false;
    bool aborted_ = false;
    std::exception_ptr error_;
    QThreadPool pool_;
    QFuture<void> worker_;
};

} // namespace ekyc
