/*
 * Runs queued checks one checker process at a time. check() queues, startNext() launches the head
 * of the queue, and every outcome reaches end(): a finish, a crash or a failure to start. end()
 * drops the process, emits checked() and starts the next check. m_ending marks a failure end that
 * is still queued, so no check starts before it.
 */
#include "core/clipchecker.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/resource.h>
#include <utility>

#include "core/clipcheck.h"

namespace orvo {

ClipChecker::ClipChecker(QObject *parent) : QObject(parent) {}

void ClipChecker::check(quint64 token, const QString &file, const QStringList &expectations) {
    m_waiting.enqueue({token, file, expectations});
    // While a check runs or a failure end is pending, end() starts this one later.
    if (!m_running && !m_ending)
        startNext();
}

void ClipChecker::startNext() {
    // Callers only start it when the queue is not empty.
    const Check next = m_waiting.dequeue();
    m_runningToken = next.token;
    // Test seam: a damaged output (see the header).
    const QByteArray damage = qgetenv("ORVO_TEST_DAMAGE_OUTPUT");
    if (!damage.isEmpty())
        QFile::resize(next.file, damage.toLongLong());

    m_running = new QProcess(this);
    QProcess &process = *m_running;
    process.setProgram(m_program);
    process.setArguments(QStringList{next.file} + next.expectations);
    // The conversion beside it keeps the cores.
    process.setChildProcessModifier([] { setpriority(PRIO_PROCESS, 0, 19); });
    connect(&process, &QProcess::started, this,
            [this, token = next.token] { emit started(token); });
    connect(&process, &QProcess::finished, this,
            [this, &process](int code, QProcess::ExitStatus status) {
                if (status == QProcess::CrashExit) {
                    end(false, QStringLiteral("the checker ended abnormally"));
                    return;
                }
                const CheckVerdict verdict = ReadCheckAnswer(code, process.readAllStandardOutput(),
                                                             process.readAllStandardError());
                end(verdict.verified, verdict.reason);
            });
    const auto cannotStart = [this](const QString &why) {
        m_ending = true;
        // Heard after check() has returned, as every end is.
        QMetaObject::invokeMethod(
            this,
            [this, why] {
                m_ending = false;
                end(false,
                    QStringLiteral("the checker %1 cannot be started: %2")
                        .arg(m_program.isEmpty() ? QStringLiteral("(none)") : m_program, why));
            },
            Qt::QueuedConnection);
    };
    connect(&process, &QProcess::errorOccurred, this,
            [cannotStart, &process](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    cannotStart(process.errorString());
            });
    const QFileInfo program(m_program);
    if (!program.isFile() || !program.isExecutable()) {
        cannotStart(program.exists() ? QStringLiteral("it is no program")
                                     : QStringLiteral("it is missing"));
        return;
    }
    process.start(QIODevice::ReadOnly);
}

void ClipChecker::end(bool verified, const QString &reason) {
    // The process may be the one emitting: it goes once its signal is over.
    if (m_running)
        std::exchange(m_running, nullptr)->deleteLater();
    // m_running is already null here, so a handler of checked() that calls check() starts the next
    // run itself. The test below then starts nothing more.
    emit checked(m_runningToken, verified, reason);
    if (!m_running && !m_ending && !m_waiting.isEmpty())
        startNext();
}

} // namespace orvo
