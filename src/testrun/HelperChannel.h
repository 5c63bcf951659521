#pragma once
// Pelvane's end of one of the four local channels to Kavo_Helper1.
//
// It listens at its path in the private socket folder, accepts exactly one peer — the
// helper process this test started, as the kernel reports it — then stops listening.
// A closed or failed connection is reported once, after anything still buffered was read.
#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class HelperChannel : public QObject {
    Q_OBJECT
public:
    explicit HelperChannel(QObject* parent = nullptr);
    ~HelperChannel() override;

    // Listens at path (a stale socket there is removed first). False with a reason on failure.
    bool listen(const QString& path, QString* error = nullptr);
    QString path() const { return path_; }

    // Only a peer with this process id (and our user id) is accepted; 0 accepts none.
    void setExpectedPeer(qint64 pid) { expectedPid_ = pid; }

    bool isConnected() const;
    bool isOpen() const { return !closed_; }
    // A handle above 0 while the channel is open (listening or connected), else -1.
    int handle() const;

    QByteArray readAll();
    // Before the peer connects, written bytes are kept and sent once it does.
    void write(const QByteArray& data);
    void flush();
    void close();

Q_SIGNALS:
    void connected();
    void dataAvailable();
    void broken(); // once: the peer went away or the connection failed

private:
    void onNewConnection();
    void onDisconnected();

    QLocalServer* server_ = nullptr;
    QLocalSocket* socket_ = nullptr;
    QString path_;
    QByteArray pending_;
    qint64 expectedPid_ = 0;
    bool closed_ = false;
    bool brokenSent_ = false;
};

// The four channels, named as the rest of the program knows them.
class Kavo_Helper_CommandChannel : public HelperChannel {
    Q_OBJECT
public:
    using HelperChannel::HelperChannel;
};
class Kavo_Helper_DisplayChannel : public HelperChannel {
    Q_OBJECT
public:
    using HelperChannel::HelperChannel;
};
class Kavo_Helper_wProgressChannel : public HelperChannel {
    Q_OBJECT
public:
    using HelperChannel::HelperChannel;
};
class Kavo_Helper_rProgressChannel : public HelperChannel {
    Q_OBJECT
public:
    using HelperChannel::HelperChannel;
};
