#pragma once

#include <QObject>
#include <QPointer>

namespace ekyc {

// Numbers a holder's uploads so that only the newest one's answer touches the pages: not one a
// newer upload replaced, not one the customer left (cancel), and none once the holder went with the
// module.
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

    private:
        friend class NewestUpload;
        Ticket(const QObject *holder, const NewestUpload *uploads, int number)
            : m_holder(holder)
            , m_uploads(uploads)
            , m_number(number)
        {
        }

        QPointer<const QObject> m_holder;
        const NewestUpload *m_uploads;
        int m_number;
    };

    // `holder` owns this object.
    Ticket start(const QObject *holder)
    {
        m_current = ++m_started;
        return Ticket(holder, this, m_current);
    }
    // The running upload's answer, when it comes, changes nothing.
    void cancel() { m_current = 0; }

private:
    int m_started = 0;
    int m_current = 0;
};

} // namespace ekyc
