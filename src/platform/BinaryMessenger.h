#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace ekyc {

// One side of the link between the module and its host application. Messages and replies are
// delivered on later turns of the event loop, as a platform channel would; an empty reply means the
// other side has no handler for the channel. Main thread only.
class BinaryMessenger : public QObject
{
    Q_OBJECT
public:
    using MessageHandler = std::function<QCoro::Task<QByteArray>(QByteArray message)>;

    explicit BinaryMessenger(QObject *parent = nullptr);
    ~BinaryMessenger() override;

    // The module's side.
    static BinaryMessenger &instance();

    // Joins two sides; whatever either was joined to before loses its link.
    static void link(BinaryMessenger &a, BinaryMessenger &b);

    QCoro::Task<QByteArray> send(const QString &channel, QByteArray message);
    // An empty handler removes the channel's handler.
    void setMessageHandler(const QString &channel, MessageHandler handler);

    // Asks the other side to dismiss this side's view; it hears dismissRequested() on a later turn.
    void requestDismiss();

signals:
    void dismissRequested();

private:
    static QCoro::Task<QByteArray> deliver(QPointer<BinaryMessenger> receiver, QString channel, QByteArray message);
    void unlink();

    QPointer<BinaryMessenger> m_peer;
    QHash<QString, MessageHandler> m_handlers;
};

} // namespace ekyc
