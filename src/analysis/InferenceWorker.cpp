/*
 * Runs posted jobs on one QThread that the constructor starts and the destructor stops; post and
 * loop share the job queue and the stopping flag under m_mutex, and m_wake wakes the thread when
 * either changes.
 */
#include "analysis/InferenceWorker.h"

#include <QThread>

namespace ekyc {

InferenceWorker::InferenceWorker()
    : m_thread(QThread::create([this] { loop(); }))
{
    m_thread->setObjectName(QStringLiteral("InferenceIsolate"));
    m_thread->start();
}

InferenceWorker::~InferenceWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread->wait();
}

void InferenceWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void InferenceWorker::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The job runs outside the lock, so post can queue more jobs while it runs.
        job();
    }
}

} // namespace ekyc
