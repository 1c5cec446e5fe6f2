// Every window of the real program as the X server shows it, without a
// compositing manager and under picom: the program is started as a user
// starts it, driven with real pointer and key input, and each window's skin
// (or a dialog's face) is looked for in the root window's pixels.
#include "programrun.h"
#include "support/testmedia.h"
#include "xscreen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo::test;

namespace {

const QString kProgramDir = QStringLiteral(ORVO_PROGRAM_DIR);
constexpr int kWait = kDisplayWait;

// A window of the default skin: its size, its background picture and where
// its buttons are (from Skin.ini).
struct Skinned {
    QSize size;
    QString picture;
};
const Skinned kSplash{{420, 260}, "startup.jpg"};
const Skinned kMain{{792, 566}, "Main_Back.bmp"};
const Skinned kProgress{{546, 346}, "Progress_Back.bmp"};
const Skinned kProfile{{480, 366}, "Profile_Back.bmp"};
const Skinned kAbout{{392, 216}, "About_Back.bmp"};

QPoint Centre(int x, int y, int w, int h) {
    return QPoint(x + w / 2, y + h / 2);
}

} // namespace

class Screens : public QObject {
    Q_OBJECT
    XScreen m_x;
    QTemporaryDir m_home;
    QDir m_failures{QStringLiteral(ORVO_TEST_DIR)};
    QString m_mode;

    QImage Picture(const Skinned &window) {
        return QImage(kProgramDir + "/Skin/" + window.picture)
            .convertToFormat(QImage::Format_RGB32);
    }

    // Whether text is drawn over the skin in area of the window shown at
    // place: enough pixels far from the background picture's.
    bool Inked(const QRect &place, const Skinned &window, const QRect &area) {
        const QImage picture = Picture(window).copy(area);
        const QImage screen = m_x.Root(area.translated(place.topLeft()));
        int inked = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const QRgb a = picture.pixel(x, y);
                const QRgb b = screen.pixel(x, y);
                inked += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                             qAbs(qBlue(a) - qBlue(b)) >
                         150;
            }
        return inked >= 10;
    }

    QList<TopLevel> Sized(QSize size) {
        QList<TopLevel> found;
        for (const TopLevel &window : m_x.Windows())
            if (window.geometry.size() == size)
                found.append(window);
        return found;
    }

    // The window's place once the screen shows its skin there; an empty
    // rectangle (and the screen saved beside the tests) when it never does.
    QRect Shown(const Skinned &window, const char *what) {
        const QImage picture = Picture(window);
        QRect place;
        double best = 0;
        const bool seen = WaitFor([&] {
            const QList<TopLevel> windows = Sized(window.size);
            if (windows.isEmpty())
                return false;
            place = windows.last().geometry;
            best = Agreement(m_x.Root(place), picture);
            return best >= 0.3;
        });
        if (!seen) {
            m_x.Root(QRect(QPoint(), m_x.ScreenSize()))
                .save(m_failures.filePath(QString("screens-%1-%2.png").arg(m_mode, what)));
            qWarning("%s: best agreement with its skin %.2f", what, best);
            return QRect();
        }
        return place;
    }

    // A window that is none of the skinned ones and big enough to be a
    // dialog (not a tool tip).
    TopLevel Dialog() {
        for (const TopLevel &window : m_x.Windows()) {
            const QSize size = window.geometry.size();
            if (size.height() >= 60 && size.width() >= 150 && size != kMain.size &&
                size != kProgress.size && size != kProfile.size && size != kAbout.size &&
                size != kSplash.size)
                return window;
        }
        return TopLevel();
    }

    // A dialog appears with its light face on the screen, and goes on Escape.
    void DialogShowsAndGoes(const char *what) {
        TopLevel dialog;
        double light = 0;
        const bool shown = WaitFor([&] {
            dialog = Dialog();
            if (!dialog.id)
                return false;
            light = LightShare(m_x.Root(dialog.geometry));
            return light >= 0.5;
        });
        if (!shown)
            m_x.Root(QRect(QPoint(), m_x.ScreenSize()))
                .save(m_failures.filePath(QString("screens-%1-%2.png").arg(m_mode, what)));
        QVERIFY2(shown, qPrintable(QString("%1: light share %2").arg(what).arg(light)));
        QVERIFY(XScreen::Key(dialog.id, "Escape"));
        QVERIFY2(WaitFor([&] { return !Dialog().id; }), what);
    }

    // A press and release of the left button at a point of a window, then
    // the pointer off every window: no hover look or tool tip in what is read.
    static bool Click(QRect window, QPoint local) {
        return XScreen::Click(window.topLeft() + local) && XScreen::MoveAway();
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_x.ok(), "no X display");
        QVERIFY(m_home.isValid());
        QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is missing");
    }

    void everyWindowShows_data() {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("no compositing manager") << false;
        QTest::newRow("picom xrender") << true;
    }
    void everyWindowShows() {
        QFETCH(bool, compositor);
        m_mode = compositor ? "picom" : "plain";
        // On a desktop whose own compositing manager runs, that one serves.
        const bool desktopComposited = m_x.Composited();
        if (!compositor && desktopComposited)
            QSKIP("a compositing manager of the desktop runs on this display");
        Child picom;
        if (compositor && !desktopComposited) {
            QVERIFY2(!QStandardPaths::findExecutable("picom").isEmpty(), "picom is missing");
            QVERIFY(picom.Start("picom", {"--backend", "xrender"}));
            QVERIFY2(WaitFor([&] { return m_x.Composited(); }), "picom never took the screen");
        }

        // The program as a user starts it, with folders of its own.
        const QString home = m_home.filePath(m_mode);
        QVERIFY(QDir().mkpath(home + "/tmp"));
        QVERIFY(QFile::setPermissions(home + "/tmp",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        environment.insert("XDG_RUNTIME_DIR", home + "/tmp");
        environment.insert("TMPDIR", home + "/tmp");
        environment.remove("QT_QPA_PLATFORM");
        Child program;
        QVERIFY(program.Start(kProgramDir + "/OrvoConverter", {}, environment));
        QVERIFY(XScreen::MoveAway());

        // The splash, then the main window with its companion.
        QVERIFY(!Shown(kSplash, "splash").isEmpty());
        const QRect main = Shown(kMain, "main");
        QVERIFY(!main.isEmpty());
        QCOMPARE(Sized(kMain.size).size(), 2); // the window and its companion

        // Add clips: the file dialog.
        QVERIFY(Click(main, Centre(28, 406, 96, 68)));
        DialogShowsAndGoes("file-dialog");
        if (QTest::currentTestFailed())
            return;

        // Convert: the progress window, its folder dialog and a message box.
        QVERIFY(Click(main, Centre(586, 406, 180, 68)));
        const QRect progress = Shown(kProgress, "progress");
        QVERIFY(!progress.isEmpty());
        QCOMPARE(Sized(kProgress.size).size(), 2);
        // The run's times: elapsed beside the clip's times, each time left
        // beside its bar.
        for (const QRect &time : {QRect(384, 160, 40, 13), QRect(448, 160, 48, 13),
                                  QRect(430, 240, 80, 13), QRect(430, 262, 80, 13)})
            QVERIFY2(WaitFor([&] { return Inked(progress, kProgress, time); }),
                     qPrintable(QString("no text at %1,%2").arg(time.x()).arg(time.y())));
        QVERIFY(Click(progress, Centre(416, 31, 96, 24)));
        DialogShowsAndGoes("folder-dialog");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Click(progress, Centre(218, 300, 110, 34))); // Start with no clip
        DialogShowsAndGoes("message-box");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Click(progress, Centre(516, 4, 22, 20)));
        QVERIFY(WaitFor([&] { return Sized(kProgress.size).isEmpty(); }));

        // Edit profile: dragged by its companion's rim, both windows move;
        // Cancel, which lies under the companion, is pressed through it.
        QVERIFY(Click(main, Centre(240, 406, 96, 68)));
        QRect profile = Shown(kProfile, "profile");
        QVERIFY(!profile.isEmpty());
        QCOMPARE(Sized(kProfile.size).size(), 2);
        const QPoint rim = profile.topLeft() + QPoint(profile.width() / 2, 0);
        QVERIFY(XScreen::Drag(rim, rim + QPoint(-60, -40)));
        QVERIFY(XScreen::MoveAway());
        const QPoint moved = profile.topLeft() + QPoint(-60, -40);
        QVERIFY2(WaitFor([&] {
                     const QList<TopLevel> both = Sized(kProfile.size);
                     return both.size() == 2 && both[0].geometry.topLeft() == moved &&
                            both[1].geometry.topLeft() == moved;
                 }),
                 "a drag by the rim does not move the editor and its companion together");
        profile = Shown(kProfile, "profile-moved");
        QCOMPARE(profile.topLeft(), moved);
        QVERIFY(Click(profile, Centre(353, 329, 88, 28)));
        QVERIFY2(WaitFor([&] { return Sized(kProfile.size).isEmpty(); }),
                 "Cancel under the companion did not close the editor");

        // Help, About: the about window.
        QVERIFY(Click(main, Centre(688, 11, 26, 22)));
        TopLevel menu;
        QVERIFY(WaitFor([&] {
            for (const TopLevel &window : m_x.Windows())
                if (window.geometry.height() >= 50 && window.geometry.width() < 400)
                    menu = window;
            return menu.id != 0;
        }));
        QVERIFY(
            Click(menu.geometry, QPoint(menu.geometry.width() / 2, menu.geometry.height() - 12)));
        const QRect about = Shown(kAbout, "about");
        QVERIFY(!about.isEmpty());
        QVERIFY(Click(about, Centre(362, 4, 22, 20)));
        QVERIFY(WaitFor([&] { return Sized(kAbout.size).isEmpty(); }));

        // Closing the main window ends the program.
        QVERIFY(Click(main, Centre(748, 11, 26, 22)));
        QVERIFY(program.process().waitForFinished(kWait));
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY(Sized(kMain.size).isEmpty());
    }

    // Real wheel notches over the clip list of the running program scroll
    // it, and as many back bring the first entries back exactly: here a
    // folder of twenty clips named on the command line.
    void wheelScrollsTheClipList() {
        const QString home = m_home.filePath("wheel");
        const QString roll = home + "/Roll/";
        QVERIFY(QDir().mkpath(roll + "sub"));
        const QString first = makeClip(roll + "c00.mp4", 1, 160, 120, false);
        QVERIFY(!first.isEmpty());
        for (int i = 1; i < 20; ++i)
            QVERIFY(QFile::copy(first, roll + (i % 2 ? "sub/" : "") +
                                           QString("c%1.mp4").arg(i, 2, 10, QChar('0'))));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_CACHE_HOME", home + "/.cache");
        environment.remove("QT_QPA_PLATFORM");
        Child program;
        QVERIFY(program.Start(kProgramDir + "/OrvoConverter", {roll}, environment));
        QVERIFY(XScreen::MoveAway());
        const QRect main = Shown(kMain, "wheel-main");
        QVERIFY(!main.isEmpty());
        // The list's entries, left of its scroll bar (Skin.ini: 16,68 402x266).
        const QRect list(main.x() + 18, main.y() + 70, 370, 260);
        // Settled: every clip listed, every thumbnail in view painted.
        const auto settled = [&] {
            const QImage now = m_x.Root(list);
            QTest::qWait(500);
            return m_x.Root(list) == now;
        };
        QVERIFY2(WaitFor(settled), "the list never settled");
        const QImage top = m_x.Root(list);
        QVERIFY(XScreen::Wheel(list.center(), true, 2) && XScreen::MoveAway());
        QVERIFY2(WaitFor([&] { return m_x.Root(list) != top; }), "the wheel did not scroll");
        QVERIFY(XScreen::Wheel(list.center(), false, 2) && XScreen::MoveAway());
        QVERIFY2(WaitFor([&] { return settled() && m_x.Root(list) == top; }),
                 "the wheel back did not show the first entries again");
        program.Stop();
    }
};

QTEST_GUILESS_MAIN(Screens)
#include "tst_screens.moc"
