/*
 * Marks one running instance per user with a local socket server. claim() clears any leftover
 * endpoint of the name and listens on it. A later process calls handOver(), which connects, sends
 * "open" and its percent-encoded paths, and hangs up. The holder collects each connection's bytes
 * until disconnect, then emits handedOver with the decoded paths.
 */
#include "platform/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include <memory>

#include <unistd.h>

namespace orvo {

namespace {

// The hand-over: this line, then one percent-encoded path per line. A
// connection that sends nothing (a mere probe) hands nothing over.
const QByteArray kOpenLine = "open\n";

} // namespace

SingleInstance::SingleInstance(const QString &name) : m_name(endpointName(name)) {}

SingleInstance::~SingleInstance() {
    delete m_server;
}

QString SingleInstance::endpointName(const QString &name) {
    // The user id keeps endpoints of different users apart.
    return QDir::tempPath() + '/' + name + '-' + QString::number(getuid());
}

bool SingleInstance::handOver(const QStringList &files) const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    // A stale socket file refuses the connection at once.
    if (!socket.waitForConnected(500))
        return false;
    QByteArray message = kOpenLine;
    for (const QString &file : files)
        message += QUrl::toPercentEncoding(file) + '\n';
    socket.write(message);
    // Waits until the whole message is written or a wait times out.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(5000);
    return true;
}

bool SingleInstance::claim() {
    if (m_server)
        return true;
    // Clears a leftover endpoint of the name so listen() can take it.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer;
    // Only this user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            receive(socket);
    });
    return true;
}

void SingleInstance::receive(QLocalSocket *socket) {
    // The whole message is there once the sender hangs up.
    auto message = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this,
            [socket, message] { *message += socket->readAll(); });
    const auto finish = [this, socket, message] {
        *message += socket->readAll();
        socket->deleteLater();
        // A probe, or any message not starting with the open line, ends here without a signal.
        if (!message->startsWith(kOpenLine))
            return;
        QStringList files;
        // Example: "open\n%2Ftmp%2Fa.mp4\n" yields the one file "/tmp/a.mp4"; empty lines are
        // skipped.
        for (const QByteArray &line : message->mid(kOpenLine.size()).split('\n'))
            if (!line.isEmpty())
                files.append(QUrl::fromPercentEncoding(line));
        emit handedOver(files);
    };
    connect(socket, &QLocalSocket::disconnected, this, finish);
    // A sender that already hung up will not emit disconnected again, so the message is finished
    // now.
    if (socket->state() == QLocalSocket::UnconnectedState)
        finish();
}

} // namespace orvo
