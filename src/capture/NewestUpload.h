#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

namespace ekyc {

// Numbers a holder's uploads so that only the newest one's answer touches the pages: not one a
// newer upload replaced, not one the customer left (cancel), and none once the holder went with the
// module. Each of those ways abandons the upload: what it registered with onAbandon runs at once.
class NewestUpload
{
public:
    class Ticket
    {
    public:
        // Check after every co_await, before touching the holder.
        bool isCurrent() const { return m_holder && m_uploads->m_current == m_number; }
        // From 1, in the order the uploads started.
        int number() const { return m_number; }
        // Runs `action` when the upload is abandoned, at once when it already is. It may run after
        // the upload ended, so it must hold what it ends, not a reference into the upload.
        void onAbandon(std::function<void()> action) const
        {
            if (isCurrent())
                m_uploads->m_onAbandon.push_back(std::move(action));
            else
                action();
        }

    private:
        friend class NewestUpload;
        Ticket(const QObject *holder, NewestUpload *uploads, int number)
            : m_holder(holder)
            , m_uploads(uploads)
            , m_number(number)
        {
        }

        QPointer<const QObject> m_holder;
        NewestUpload *m_uploads;
        int m_number;
    };

    NewestUpload() = default;
    NewestUpload(const NewestUpload &) = delete;
    NewestUpload &operator=(const NewestUpload &) = delete;
    ~NewestUpload() { cancel(); }

    // `holder` owns this object.
    Ticket start(const QObject *holder)
    {
        abandon();
        m_current = ++m_started;
        return Ticket(holder, this, m_current);
    }
    // The running upload's answer, when it comes, changes nothing.
    void cancel()
    {
        m_current = 0;
        abandon();
    }

private:
    void abandon()
    {
        for (const auto &action : std::exchange(m_onAbandon, {}))
            action();
    }

    int m_started = 0;
    int m_current = 0;
    std::vector<std::function<void()>> m_onAbandon;
};

} // namespace ekyc
