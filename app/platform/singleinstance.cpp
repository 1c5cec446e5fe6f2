#include "platform/singleinstance.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace orvo {

SingleInstance::SingleInstance(const QString &name) : m_name(name) {}

SingleInstance::~SingleInstance() {
    delete m_server;
}

bool SingleInstance::otherIsRunning() const {
    QLocalSocket probe;
    probe.connectToServer(m_name);
    // A stale socket file refuses the connection at once.
    return probe.waitForConnected(500);
}

bool SingleInstance::claim() {
    if (m_server)
        return true;
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer;
    if (!m_server->listen(m_name)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

} // namespace orvo
