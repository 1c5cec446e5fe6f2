// The end of a session at any moment: the installed program on the X
// display is sent SIGTERM or SIGHUP while a box or its modal progress window
// is open. It must be gone within 5 s, having saved its settings as its
// close button does (the output folder is written only then), and leave a
// run it was converting ready to take up, which --resume then finishes.
#include "programrun.h"
#include "support/testmedia.h"
#include "xscreen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>

using namespace orvo::test;

namespace {

constexpr int kWait = 60000; // ms; the machine may be busy
constexpr int kEndWithin = 5000;
const QSize kMainSize{792, 566};
const QSize kProgressSize{546, 346};
const QSize kSplashSize{420, 260};

enum class Moment { RefusedFileBox, ResumeOffer, RunningProgressWindow };

} // namespace

Q_DECLARE_METATYPE(Moment)

class SessionEndTest : public QObject {
    Q_OBJECT
    XScreen m_x;
    QTemporaryDir m_dir;
    QString m_prefix;
    QStringList m_clips;

    // A box: a viewable window that is none of the skinned ones, big
    // enough not to be a tool tip, with a box's light face; 0 when none is
    // shown.
    unsigned long box() const {
        for (const TopLevel &window : m_x.Windows()) {
            const QSize size = window.geometry.size();
            if (size.height() >= 60 && size.width() >= 150 && size != kMainSize &&
                size != kProgressSize && size != kSplashSize &&
                LightShare(m_x.Root(window.geometry)) >= 0.5)
                return window.id;
        }
        return 0;
    }
    bool progressShown() const {
        for (const TopLevel &window : m_x.Windows())
            if (window.geometry.size() == kProgressSize)
                return true;
        return false;
    }

    QProcessEnvironment environment(const QString &home) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CACHE_HOME", home + "/cache");
        env.insert("XDG_STATE_HOME", home + "/state");
        env.insert("XDG_RUNTIME_DIR", home + "/tmp");
        env.insert("TMPDIR", home + "/tmp");
        env.remove("QT_QPA_PLATFORM");
        return env;
    }

    // A run of two clips into out that died in its first clip.
    static QByteArray WaitingRun(const QString &out, const QStringList &clips) {
        QByteArray text = "[Run]\nFolder=" + out.toUtf8() +
                          "/\nFamily=psp\nProfile=PSP%20Normal\nKeepRatio=0\nClips=2\nCurrent=0\n";
        for (int i = 0; i < 2; ++i)
            text += QString("[Clip%1]\nPath=%2\nStart=0\nStop=8\nFinished=0\n")
                        .arg(i + 1)
                        .arg(clips[i])
                        .toUtf8();
        return text;
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_x.ok(), "no X display");
        QVERIFY(m_dir.isValid());
        m_prefix = m_dir.filePath("prefix");
        QCOMPARE(runProgram("cmake", {"--install", ORVO_BUILD_DIR, "--prefix", m_prefix}, nullptr,
                            300000),
                 0);
        for (const char *name : {"one.mp4", "two.mp4"}) {
            m_clips << makeClip(m_dir.filePath(name), 8, 640, 480);
            QVERIFY(!m_clips.last().isEmpty());
        }
    }

    void endsAtAnyMoment_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<Moment>("moment");
        for (const int signal : {SIGTERM, SIGHUP}) {
            const char *name = signal == SIGTERM ? "SIGTERM" : "SIGHUP";
            QTest::addRow("%s, box of a refused file", name) << signal << Moment::RefusedFileBox;
            QTest::addRow("%s, box offering a run", name) << signal << Moment::ResumeOffer;
            QTest::addRow("%s, run in the progress window", name)
                << signal << Moment::RunningProgressWindow;
        }
    }
    void endsAtAnyMoment() {
        QFETCH(int, signal);
        QFETCH(Moment, moment);
        const QString home = m_dir.filePath(QTest::currentDataTag()).replace(' ', '_');
        const QString out = home + "/out";
        const QString state = home + "/state/OrvoConverter/run.ini";
        QVERIFY(QDir().mkpath(home + "/tmp") && QDir().mkpath(out) &&
                QDir().mkpath(home + "/state/OrvoConverter") && QDir().mkpath(home + "/config"));
        QVERIFY(QFile::setPermissions(home + "/tmp",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray waiting = WaitingRun(out, m_clips);
        if (moment != Moment::RefusedFileBox) {
            QFile file(state);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(waiting) == waiting.size());
        }
        QStringList files;
        if (moment == Moment::RefusedFileBox)
            files << home + "/no such clip.mp4";

        QProcess program;
        program.setProcessEnvironment(environment(home));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        program.start(m_prefix + "/bin/OrvoConverter", files);
        QVERIFY(program.waitForStarted(kWait));
        unsigned long shown = 0;
        QVERIFY2(WaitFor([&] { return (shown = box()) != 0; }), "no box came up");
        if (moment == Moment::RunningProgressWindow) {
            // Yes, the offer's default answer: the run goes on in the
            // progress window, which is modal.
            QVERIFY(XScreen::Key(shown, "Return"));
            QVERIFY(WaitFor([&] { return progressShown() && !box(); }));
            QVERIFY2(
                WaitFor([&] {
                    return !QDir(out).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty();
                }),
                "the run did not start");
        }

        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(kEndWithin + 5000));
        QVERIFY2(ending.elapsed() < kEndWithin, qPrintable(QString::number(ending.elapsed())));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        // Saved as on the close button: the output folder is written at the end only.
        const QSettings settings(home + "/config/Orvomp4/Orvomp4.ini", QSettings::IniFormat);
        QVERIFY(!settings.value("OutputFolder").toString().isEmpty());
        QVERIFY(QDir(home + "/cache/orvo/Snapshot").isEmpty());
        if (moment == Moment::RefusedFileBox) {
            QVERIFY(!QFileInfo::exists(state));
            return;
        }
        QFile kept(state);
        QVERIFY2(kept.open(QIODevice::ReadOnly), "the run state is gone");
        const QByteArray left = kept.readAll();
        if (moment == Moment::ResumeOffer)
            QCOMPARE(left, waiting);
        // Nothing half-written stays, and the run is taken up where it was.
        QVERIFY(QDir(out).entryList(QDir::Files | QDir::Hidden).filter(".part").isEmpty());
        QProcess resume;
        resume.setProcessEnvironment(environment(home));
        resume.start(m_prefix + "/bin/OrvoConverter", {"--resume"});
        QVERIFY(resume.waitForFinished(300000));
        QCOMPARE(resume.exitCode(), 0);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"one.MP4", "two.MP4"}));
        QVERIFY(!QFileInfo::exists(state));
    }
};

QTEST_MAIN(SessionEndTest)
#include "tst_sessionend.moc"
