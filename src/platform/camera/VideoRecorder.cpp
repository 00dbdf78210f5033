/*
 * Passes pictures to an encoder on one pool thread through a bounded queue, guarded by one mutex
 * and one condition variable. add() blocks while 60 pictures wait. finish() marks the end and
 * awaits the worker, which drains the queue, completes the file and stores any encoder error for
 * finish() to rethrow. The destructor aborts and joins without completing the file.
 */
#include "platform/camera/VideoRecorder.h"

#include "platform/camera/VideoCodecs.h"

#include <QtConcurrent>

#include <QCoro/QCoroFuture>

namespace ekyc {

namespace {
// About two seconds of 30 fps: bounds the memory a slow encoder can hold.
constexpr std::size_t maxQueued = 60;
} // namespace

VideoRecorder::VideoRecorder(const QString &path, QSize size, int framesPerSecond)
    : path_(path)
    , writer_(VideoCodecsPlugin::load().openEncoder(path, size, framesPerSecond))
{
    pool_.setMaxThreadCount(1);
    worker_ = QtConcurrent::run(&pool_, [this] { run(); });
}

VideoRecorder::~VideoRecorder()
{
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
    }
    changed_.notify_all();
    worker_.waitForFinished();
}

void VideoRecorder::add(const QImage &picture)
{
    std::unique_lock lock(mutex_);
    // Waits for room; an error or an abort also wakes it, so a caller is not stuck behind a worker
    // that has stopped taking pictures.
    changed_.wait(lock, [this] { return queue_.size() < maxQueued || error_ || aborted_; });
    // Pictures given after finish(), an abort or an error are dropped without notice.
    if (error_ || ending_ || aborted_)
        return;
    queue_.push_back(picture);
    changed_.notify_all();
}

QCoro::Task<> VideoRecorder::finish()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    auto worker = worker_;
    co_await worker;
    std::lock_guard lock(mutex_);
    // The worker has ended by now, so error_ no longer changes.
    if (error_)
        std::rethrow_exception(error_);
}

void VideoRecorder::run()
{
    try {
        for (;;) {
            QImage picture;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !queue_.empty() || ending_ || aborted_; });
                // An abort wins over queued pictures: they are dropped and the encoder is never
                // finished.
                if (aborted_)
                    return;
                // Empty here only once ending_ is set, so everything queued has been written. The
                // encoder is finished outside the lock, so add() is not blocked meanwhile.
                if (queue_.empty()) {
                    lock.unlock();
                    writer_->finish();
                    return;
                }
                picture = std::move(queue_.front());
                queue_.pop_front();
            }
            // Wakes an add() that waits for room.
            changed_.notify_all();
            writer_->write(picture);
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        error_ = std::current_exception();
        // Frees the held pictures; from now on add() returns at once because error_ is set.
        queue_.clear();
    }
    // Reached only after an error, because both returns above skip it. It wakes add() callers so
    // they see error_.
    changed_.notify_all();
}

} // namespace ekyc
