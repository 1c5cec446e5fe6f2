#pragma once
// Proves written clips with the checker program (clipcheck.h): each check
// is a process of its own at the lowest priority, so that it runs beside
// the conversion of the next clip without slowing it. Checks run one at a
// time in the order they were asked for; each ends in checked(), later on
// this object's thread, never within check(). A checker that cannot start
// ends its checks as not verified, saying why: nothing passes unchecked.
//
// Test seam: ORVO_TEST_DAMAGE_OUTPUT=BYTES in the environment cuts every
// file to that many bytes just before it is checked, to show what a
// damaged output looks like to the run.
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

class QProcess;

namespace orvo {

class ClipChecker : public QObject {
    Q_OBJECT
public:
    explicit ClipChecker(QObject *parent = nullptr);

    // The checker program's path.
    void setProgram(const QString &path) { m_program = path; }
    const QString &program() const { return m_program; }
    // Queues the check of file with the checker's expectations; token comes
    // back with its end.
    void check(quint64 token, const QString &file, const QStringList &expectations);
    // Checks asked for whose end has not come yet.
    int pending() const { return int(m_waiting.size()) + (m_running ? 1 : 0); }

signals:
    // The checker process of token runs now.
    void started(quint64 token);
    void checked(quint64 token, bool verified, const QString &reason);

private:
    struct Check {
        quint64 token = 0;
        QString file;
        QStringList expectations;
    };
    void startNext();
    // Ends the running check, then starts the next one; always queued.
    void end(bool verified, const QString &reason);

    QString m_program;
    QQueue<Check> m_waiting;
    // The running check's process, a child of this object: a check still
    // running goes with it (the process is killed).
    QProcess *m_running = nullptr;
    quint64 m_runningToken = 0;
    bool m_ending = false;
};

} // namespace orvo
