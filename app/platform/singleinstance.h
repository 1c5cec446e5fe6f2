#pragma once
// The "is one running already" marker: a named local endpoint. A second
// start that can connect to it is refused; an endpoint left behind by a
// process that died is cleaned away and taken over.
#include <QString>

class QLocalServer;

namespace orvo {

class SingleInstance {
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when another live process holds the marker.
    bool otherIsRunning() const;
    // Takes the marker for this process; false if it cannot be taken.
    bool claim();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace orvo
