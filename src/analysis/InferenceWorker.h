#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace ekyc {

// A background thread that runs posted jobs one at a time, in arrival order. Destroying it drops
// the jobs not yet started and joins the thread once the running job has finished.
class InferenceWorker
{
public:
    InferenceWorker();
    ~InferenceWorker();
    InferenceWorker(const InferenceWorker &) = delete;
    InferenceWorker &operator=(const InferenceWorker &) = delete;

    void post(std::function<void()> job);

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace ekyc
