#include "platform/BinaryMessenger.h"

#include "platform/Console.h"

#include <QCoreApplication>

#include <coroutine>

namespace ekyc {

namespace {

// Resumes the awaiting coroutine on a later turn of the main event loop.
struct NextTurn
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        Q_ASSERT(QCoreApplication::instance());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<QByteArray> BinaryMessenger::deliver(QPointer<BinaryMessenger> receiver, QString channel,
                                                 QByteArray message)
{
    co_await NextTurn();
    // Looked up on arrival: the receiver may have gone, or changed its handler, while the message was queued.
    // The copy keeps the handler (and what it captures) alive until it has answered.
    const MessageHandler handler = receiver ? receiver->m_handlers.value(channel) : MessageHandler();
    QByteArray reply;
    if (handler) {
        try {
            // Built apart from the co_await: GCC 12 destroys temporaries of a co_await expression twice.
            auto answering = handler(std::move(message));
            reply = co_await std::move(answering);
        } catch (const std::exception &e) {
            Console::print(QStringLiteral("Uncaught exception in the handler of channel %1: %2")
                               .arg(channel, QString::fromUtf8(e.what())));
        }
    }
    co_await NextTurn();
    co_return reply;
}

BinaryMessenger::BinaryMessenger(QObject *parent)
    : QObject(parent)
{
}

BinaryMessenger::~BinaryMessenger()
{
    unlink();
}

BinaryMessenger &BinaryMessenger::instance()
{
    static BinaryMessenger module;
    return module;
}

void BinaryMessenger::link(BinaryMessenger &a, BinaryMessenger &b)
{
    a.unlink();
    b.unlink();
    a.m_peer = &b;
    b.m_peer = &a;
}

void BinaryMessenger::unlink()
{
    if (m_peer && m_peer->m_peer == this)
        m_peer->m_peer = nullptr;
    m_peer = nullptr;
}

QCoro::Task<QByteArray> BinaryMessenger::send(const QString &channel, QByteArray message)
{
    return deliver(m_peer, channel, std::move(message));
}

void BinaryMessenger::setMessageHandler(const QString &channel, MessageHandler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

void BinaryMessenger::requestDismiss()
{
    if (m_peer)
        QMetaObject::invokeMethod(m_peer.data(), &BinaryMessenger::dismissRequested, Qt::QueuedConnection);
}

} // namespace ekyc
