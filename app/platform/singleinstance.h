#pragma once
// The "is one running already" marker: a named local endpoint of the user's
// own (two users never see each other's). A second start that can connect
// to it hands its files over and is refused; an endpoint left behind by a
// process that died is cleaned away and taken over.
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace orvo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance() override;

    // The endpoint's full name for this user: name + "-" + user id in the
    // temporary folder.
    static QString endpointName(const QString &name);

    // Connects to the process holding the marker and gives it `files` (maybe
    // none); false when no live process holds it.
    bool handOver(const QStringList &files) const;
    // Takes the marker for this process; false if it cannot be taken.
    bool claim();

signals:
    // A later start handed these files over (in its order; maybe none).
    void handedOver(const QStringList &files);

private:
    void receive(QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace orvo
