/*
 * Implements the one-peer local channel. listen opens a user-only server with one pending slot,
 * and onNewConnection adopts the first peer that matches the expected process and then closes the
 * server. Writes made earlier wait in pending_ until then. Once connected, readyRead becomes
 * dataAvailable, and a disconnect or socket error both lead to onDisconnected. That hands out
 * buffered data, closes, and emits broken at most once. close works through closed_, so repeat
 * calls do nothing.
 */
#include "testrun/HelperChannel.h"

#include "app/Connect.h"
#include "protocol/PeerCheck.h"
#include "protocol/SocketFolder.h"

#include <QLocalServer>
#include <QLocalSocket>

HelperChannel::HelperChannel(QObject* parent)
    : QObject(parent)
{
}

HelperChannel::~HelperChannel()
{
    // Cuts the socket's signals to this object before its children are destroyed, so no handler
    // runs on a channel that is going away.
    if (socket_)
        socket_->disconnect(this);
}

bool HelperChannel::listen(const QString& path, QString* error)
{
    path_ = path;
    // A stale socket that cannot be removed ends listen with the reason that removeStaleSocket
    // left in error.
    if (!protocol::removeStaleSocket(path, error))
        return false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(1);
    app::connectHandler(server_, &QLocalServer::newConnection, this, "helper channel connection",
        &HelperChannel::onNewConnection);
    if (!server_->listen(path)) {
        if (error)
            *error = server_->errorString();
        return false;
    }
    return true;
}

void HelperChannel::onNewConnection()
{
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        if (socket_ || !protocol::peerIsExpected(int(peer->socketDescriptor()), expectedPid_)) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        socket_ = peer;
        socket_->setParent(this);
        server_->close(); // one peer per test
        connect(socket_, &QLocalSocket::readyRead, this, &HelperChannel::dataAvailable);
        app::connectHandler(socket_, &QLocalSocket::disconnected, this, "helper channel closed",
            &HelperChannel::onDisconnected);
        app::connectHandler(socket_, &QLocalSocket::errorOccurred, this, "helper channel failed",
            &HelperChannel::onDisconnected);
        // Bytes written before the peer arrived go out first, ahead of anything written after
        // connected.
        if (!pending_.isEmpty()) {
            socket_->write(pending_);
            socket_->flush();
            pending_.clear();
        }
        Q_EMIT connected();
        // Data the peer sent before readyRead was connected raises no signal of its own, so it is
        // announced here.
        if (socket_->bytesAvailable() > 0)
            Q_EMIT dataAvailable();
    }
}

void HelperChannel::onDisconnected()
{
    // disconnected and errorOccurred both lead here, so this flag keeps broken to a single
    // emission.
    if (brokenSent_)
        return;
    // Whatever arrived before the close is still handed out first.
    if (socket_ && socket_->bytesAvailable() > 0)
        Q_EMIT dataAvailable();
    brokenSent_ = true;
    close();
    Q_EMIT broken();
}

bool HelperChannel::isConnected() const
{
    return socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

int HelperChannel::handle() const
{
    if (closed_)
        return -1;
    if (socket_)
        return int(socket_->socketDescriptor());
    return server_ && server_->isListening() ? int(server_->socketDescriptor()) : -1;
}

QByteArray HelperChannel::readAll()
{
    return socket_ ? socket_->readAll() : QByteArray();
}

void HelperChannel::write(const QByteArray& data)
{
    if (socket_ && socket_->state() == QLocalSocket::ConnectedState)
        socket_->write(data);
    else if (!socket_ && !closed_)
        pending_ += data; // e.g. a cancel pressed before the helper connected
}

void HelperChannel::flush()
{
    if (socket_ && socket_->state() == QLocalSocket::ConnectedState)
        socket_->flush();
}

void HelperChannel::close()
{
    if (closed_)
        return;
    closed_ = true;
    if (server_)
        server_->close();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}
