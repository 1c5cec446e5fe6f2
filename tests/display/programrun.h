#pragma once
// The real program (or a helper such as picom) run by a display test: a
// child process that ends with the test whatever way the test leaves, and
// waiting on what the screen or the bus shows, with generous limits.
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>

namespace orvo::test {

constexpr int kDisplayWait = 30000; // ms; the machine may be busy

class Child {
public:
    ~Child() { Stop(); }
    bool Start(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        // Also when this test is killed: the child goes with it.
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start();
        return m_process.waitForStarted(kDisplayWait);
    }
    void Stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // As a crash ends it: nothing of the program runs after this.
    void Kill() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

template <class Condition> bool WaitFor(Condition condition, int ms = kDisplayWait) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(40);
    }
    return true;
}

} // namespace orvo::test
