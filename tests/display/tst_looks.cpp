// How the real program looks on the desktop it meets, read back from an X
// server of the test's own (Xvfb at the screen size the case needs): the
// skin of the screen's scale drawn sharp (QT_SCALE_FACTOR 1.5 and 2), the
// main window whole on a 1366x768 screen, and the dark skin while the
// desktop's settings portal prefers dark, on a private session bus whose
// portal is an object of this test (none at all: the light skin); the skin's
// captions in the language of the user's locale, and what the program
// paints itself (the clip list's entries, the profile editor's group boxes)
// in the skin's colours.
#include "platform/inifile.h"
#include "programrun.h"
#include "skin/defaultskin.h"
#include "support/notificationbus.h"
#include "support/portaldouble.h"
#include "support/testmedia.h"
#include "xscreen.h"

#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>

using namespace orvo::test;
using defaultskin::CaptionedBackground;

namespace {

const QString kProgramDir = QStringLiteral(ORVO_PROGRAM_DIR);
constexpr int kWait = 30000; // ms; the machine may be busy
const QSize kMain(792, 566); // the main window of the 1x skin

// A child process ended with the test, whatever way it leaves.
// An Xvfb of a given size on a display number nobody holds.
class OwnScreen {
public:
    bool start(QSize size) {
        for (int tries = 0; tries < 20; ++tries) {
            const int number = 200 + (QCoreApplication::applicationPid() + tries * 7) % 600;
            if (QFile::exists(QString("/tmp/.X%1-lock").arg(number)))
                continue;
            m_display = QString(":%1").arg(number);
            const QString screen = QString("%1x%2x24").arg(size.width()).arg(size.height());
            if (!m_server.Start("Xvfb", {m_display, "-screen", "0", screen, "-nolisten", "tcp"},
                                QProcessEnvironment::systemEnvironment()))
                return false;
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < kWait && m_server.process().state() == QProcess::Running) {
                if (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number)))
                    return true;
                QTest::qWait(50);
            }
        }
        return false;
    }
    QString display() const { return m_display; }

private:
    Child m_server;
    QString m_display;
};

QImage Rgb(const QString &file) {
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

const QString kSkinDir = kProgramDir + "/Skin/";

// The share of an area's pixels within `tolerance` per channel of a colour.
double Share(const QImage &area, const QColor &colour, int tolerance) {
    int near = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb p = area.pixel(x, y);
            near += qAbs(qRed(p) - colour.red()) <= tolerance &&
                    qAbs(qGreen(p) - colour.green()) <= tolerance &&
                    qAbs(qBlue(p) - colour.blue()) <= tolerance;
        }
    return area.isNull() ? 0 : double(near) / (area.width() * area.height());
}

// The main window's background of a set of the light skin as the program
// shows it: its captions drawn in, in the language this test has installed.
QImage ShownBackground(const QString &set, qreal scale) {
    return CaptionedBackground(kSkinDir, set, "Main_Back.bmp", scale)
        .convertToFormat(QImage::Format_RGB32);
}

// A main window button's normal frame as the program shows it, likewise.
QImage ShownButton(const QString &set, qreal scale, const QString &file, const QString &control,
                   QSize size) {
    QImage strip(kSkinDir + set + file);
    strip.setDevicePixelRatio(scale);
    const QImage shown = orvo::CaptionedStrip(
        strip, size.width(), size.height(), {orvo::CaptionState::Normal},
        orvo::CaptionsOf(orvo::ReadCaptions(kSkinDir), "MainWindow", control), kSkinDir);
    return shown.copy(QRect(0, 0, qRound(size.width() * scale), qRound(size.height() * scale)))
        .convertToFormat(QImage::Format_RGB32);
}

// The mean difference per channel of two pictures of one size, 0 to 255.
double Difference(const QImage &a, const QImage &b) {
    if (a.size() != b.size() || a.isNull())
        return 255;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

} // namespace

class Looks : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    QDir m_failures{QStringLiteral(ORVO_TEST_DIR)};

    QProcessEnvironment Environment(const QString &display, const QString &bus) {
        const QString home = m_home.filePath(QString(QTest::currentDataTag()).replace(' ', '-'));
        QDir().mkpath(home + "/tmp");
        QFile::setPermissions(home + "/tmp",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                                 "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING"})
            environment.remove(name);
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        environment.insert("XDG_RUNTIME_DIR", home + "/tmp");
        environment.insert("TMPDIR", home + "/tmp");
        environment.insert("DISPLAY", display);
        environment.insert("LANG", "C.UTF-8");
        environment.remove("LC_ALL");
        if (bus.isEmpty())
            environment.remove("DBUS_SESSION_BUS_ADDRESS");
        else
            environment.insert("DBUS_SESSION_BUS_ADDRESS", bus);
        return environment;
    }

    // The main window's place once a window of its size shows; empty when
    // none ever does.
    static QRect MainWindow(const XScreen &x, QSize size) {
        QRect place;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kWait) {
            for (const TopLevel &window : x.Windows())
                if (window.geometry.size() == size)
                    place = window.geometry;
            if (!place.isEmpty())
                return place;
            QTest::qWait(100);
        }
        return place;
    }

    void SaveScreen(const XScreen &x, const QString &what) {
        x.Root(QRect(QPoint(), x.ScreenSize()))
            .save(m_failures.filePath(QString("looks-%1.png").arg(what)));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        QVERIFY2(!QStandardPaths::findExecutable("Xvfb").isEmpty(), "Xvfb is missing");
    }

    // The window's skin is drawn from the pictures of the scale: the
    // screen shows them as they are, not the 1x ones enlarged.
    void scaledSkinIsSharp_data() {
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1.5") << "1.5"
                             << "x1.5/" << QSize(1400, 1000);
        QTest::newRow("2") << "2"
                           << "x2/" << QSize(1800, 1300);
    }
    void scaledSkinIsSharp() {
        QFETCH(QString, factor);
        QFETCH(QString, set);
        QFETCH(QSize, screen);
        OwnScreen server;
        QVERIFY2(server.start(screen), "Xvfb does not start");
        QProcessEnvironment environment = Environment(server.display(), QString());
        environment.insert("QT_SCALE_FACTOR", factor);
        Child program;
        QVERIFY(program.Start(kProgramDir + "/OrvoConverter", {}, environment));
        qputenv("DISPLAY", server.display().toLocal8Bit());
        XScreen x;
        QVERIFY(x.ok());

        const QImage sharp = ShownBackground(set, factor.toDouble());
        QVERIFY(!sharp.isNull());
        const QRect main = MainWindow(x, sharp.size());
        if (main.isEmpty())
            SaveScreen(x, "scale-" + factor);
        QVERIFY2(!main.isEmpty(), "no main window of the scaled size");
        // The title and the captions of the background: fine text, where a
        // 1x picture enlarged shows its blur.
        const qreal scale = factor.toDouble();
        const QRect title = QRectF(54, 4, 300, 36).toAlignedRect();
        const QRect area(QPoint(qRound(title.x() * scale), qRound(title.y() * scale)),
                         QSize(qRound(title.width() * scale), qRound(title.height() * scale)));
        const QImage enlarged =
            ShownBackground(QString(), 1)
                .scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double toSharp = 255, toEnlarged = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (toSharp = Difference(x.Root(area.translated(main.topLeft())), sharp.copy(area)),
             toEnlarged = Difference(x.Root(area.translated(main.topLeft())), enlarged.copy(area)),
             toSharp < 2 && toSharp * 3 < toEnlarged),
            kWait);
        // A skinned button too: Add clips, from its own strip of the scale.
        const QImage strip = ShownButton(set, scale, "Main_AddFile.bmp", "TB_AddFile", {96, 68});
        const QRect button(qRound(28 * scale), qRound(406 * scale), qRound(96 * scale),
                           qRound(68 * scale));
        QVERIFY(XScreen::MoveAway());
        QTRY_VERIFY_WITH_TIMEOUT(Difference(x.Root(button.translated(main.topLeft())),
                                            strip.copy(QRect(QPoint(), button.size()))) < 2,
                                 kWait);
        qInfo("difference to the %s pictures %.2f, to the 1x ones enlarged %.2f", qPrintable(set),
              toSharp, toEnlarged);
    }

    // At 1x the main window lies whole on a 1366x768 screen.
    void mainWindowFitsSmallScreen() {
        OwnScreen server;
        QVERIFY2(server.start(QSize(1366, 768)), "Xvfb does not start");
        Child program;
        QVERIFY(program.Start(kProgramDir + "/OrvoConverter", {},
                              Environment(server.display(), QString())));
        qputenv("DISPLAY", server.display().toLocal8Bit());
        XScreen x;
        QVERIFY(x.ok());
        const QRect main = MainWindow(x, kMain);
        QVERIFY2(!main.isEmpty(), "no main window");
        QVERIFY2(
            QRect(QPoint(), x.ScreenSize()).contains(main),
            qPrintable(
                QString("the main window at %1,%2 leaves the screen").arg(main.x()).arg(main.y())));
        const QImage back = Rgb(kProgramDir + "/Skin/Main_Back.bmp");
        QTRY_VERIFY_WITH_TIMEOUT(Agreement(x.Root(main), back) >= 0.5, kWait);
    }

    // The portal's colour scheme picks the skin; no portal means light, and
    // a change while running re-skins the window.
    void desktopSchemeChoosesSkin_data() {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<bool>("readOne");
        QTest::addColumn<uint>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("portal prefers dark") << true << true << 1u << true;
        QTest::newRow("portal prefers light") << true << true << 2u << false;
        QTest::newRow("portal has no preference") << true << true << 0u << false;
        QTest::newRow("older portal prefers dark") << true << false << 1u << true;
        QTest::newRow("no portal") << false << true << 0u << false;
    }
    void desktopSchemeChoosesSkin() {
        QFETCH(bool, portal);
        QFETCH(bool, readOne);
        QFETCH(uint, scheme);
        QFETCH(bool, dark);
        PrivateBus bus;
        QVERIFY2(!bus.address().isEmpty(), "dbus-daemon does not start");
        PortalDouble fake;
        fake.scheme = scheme;
        fake.readOne = readOne;
        const QString connection = QString("portal %1").arg(QTest::currentDataTag());
        if (portal)
            QVERIFY(fake.serve(bus.connect(connection)));
        OwnScreen server;
        QVERIFY2(server.start(QSize(1280, 800)), "Xvfb does not start");
        Child program;
        QVERIFY(program.Start(kProgramDir + "/OrvoConverter", {},
                              Environment(server.display(), bus.address())));
        qputenv("DISPLAY", server.display().toLocal8Bit());
        XScreen x;
        QVERIFY(x.ok());
        const QRect main = MainWindow(x, kMain);
        QVERIFY2(!main.isEmpty(), "no main window");

        const QImage light = Rgb(kProgramDir + "/Skin/Main_Back.bmp");
        const QImage darkBack = Rgb(kProgramDir + "/SkinDark/Main_Back.bmp");
        const auto shows = [&](const QImage &expected, const QImage &other) {
            const QImage screen = x.Root(main);
            return Agreement(screen, expected) >= 0.5 && Agreement(screen, other) < 0.3;
        };
        const bool shown = QTest::qWaitFor(
            [&] { return dark ? shows(darkBack, light) : shows(light, darkBack); }, kWait);
        if (!shown)
            SaveScreen(x, QString("scheme-%1").arg(scheme));
        QVERIFY2(shown, dark ? "the dark skin is not shown" : "the light skin is not shown");
        QCOMPARE(fake.reads > 0, portal);
        if (portal) {
            // The desktop switches over: the window follows.
            fake.change(dark ? 0 : 1);
            const bool followed = QTest::qWaitFor(
                [&] { return dark ? shows(light, darkBack) : shows(darkBack, light); }, kWait);
            if (!followed)
                SaveScreen(x, QString("scheme-%1-changed").arg(scheme));
            QVERIFY2(followed, "the window does not follow the desktop's change");
        }
        QDBusConnection::disconnectFromBus(connection);
    }

    // The clip list's entries and the profile editor's group boxes take the
    // skin's colours: filled with them (the light skin's are those they
    // always had) and written in its text colour, on the screen.
    void ownFillsTakeSkinColours_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void ownFillsTakeSkinColours() {
        QFETCH(bool, dark);
        const QString clip = orvo::test::makeClip(
            m_home.filePath(QString("fills-%1.mp4").arg(QTest::currentDataTag())), 2);
        QVERIFY(!clip.isEmpty());
        PrivateBus bus;
        QVERIFY2(!bus.address().isEmpty(), "dbus-daemon does not start");
        PortalDouble fake;
        fake.scheme = dark ? 1 : 2;
        const QString connection = QString("fills %1").arg(QTest::currentDataTag());
        QVERIFY(fake.serve(bus.connect(connection)));
        OwnScreen server;
        QVERIFY2(server.start(QSize(1280, 800)), "Xvfb does not start");
        Child program;
        QVERIFY(program.Start(kProgramDir + "/OrvoConverter", {clip},
                              Environment(server.display(), bus.address())));
        qputenv("DISPLAY", server.display().toLocal8Bit());
        XScreen x;
        QVERIFY(x.ok());
        const QRect main = MainWindow(x, kMain);
        QVERIFY2(!main.isEmpty(), "no main window");
        QVERIFY(XScreen::MoveAway());
        const orvo::IniFile skin(kProgramDir + (dark ? "/SkinDark/" : "/Skin/") + "Skin.ini");
        const auto colour = [&](const char *section, const char *key) {
            return QColor(skin.readString(section, key, {}));
        };
        // Mostly the fill, with text in the text colour: an area of the first
        // entry right of its thumbnail, then of the editor's first group box.
        const auto filled = [&](const QRect &area, const QColor &fill, const QColor &text) {
            const QImage shown = x.Root(area);
            return Share(shown, fill, 3) > 0.5 && Share(shown, text, 48) > 0.005;
        };
        const QColor entry = colour("MainWindow", "ListEntry");
        const QColor entryText = colour("MainWindow", "ListEntryText");
        QVERIFY(entry.isValid() && entryText.isValid());
        const QRect entryArea = QRect(16 + 2 + 86, 68 + 2 + 3, 296, 58).translated(main.topLeft());
        if (!WaitFor([&] { return filled(entryArea, entry, entryText); }))
            SaveScreen(x, QString("fills-entry-%1").arg(QTest::currentDataTag()));
        QVERIFY2(filled(entryArea, entry, entryText),
                 "the clip's entry is not in the skin's colours");

        QVERIFY(XScreen::Click(main.topLeft() + QPoint(288, 440)) && XScreen::MoveAway());
        const QRect profile = MainWindow(x, QSize(480, 366));
        QVERIFY2(!profile.isEmpty(), "no profile editor");
        const QColor group = colour("ProfileWindow", "GroupFill");
        const QColor groupText = colour("ProfileWindow", "GroupText");
        QVERIFY(group.isValid() && groupText.isValid());
        const QRect groupArea = QRect(44, 84, 393, 97).translated(profile.topLeft());
        if (!WaitFor([&] { return filled(groupArea, group, groupText); }))
            SaveScreen(x, QString("fills-group-%1").arg(QTest::currentDataTag()));
        QVERIFY2(filled(groupArea, group, groupText),
                 "the editor's group box is not in the skin's colours");
        QDBusConnection::disconnectFromBus(connection);
    }

    // A start in the user's language shows the skin's captions in it: the
    // screen shows what the skin loader draws in that language, which is
    // not what it shows in English, nor the caption-free picture.
    void captionsInUsersLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("translation");
        QTest::newRow("German") << "de_DE.UTF-8"
                                << "de";
        QTest::newRow("Brazilian Portuguese") << "pt_BR.UTF-8"
                                              << "pt_BR";
    }
    void captionsInUsersLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, translation);
        QTranslator translator;
        QVERIFY(translator.load(kProgramDir + "/translations/orvo_" + translation));
        const struct {
            const char *control;
            const char *file;
            QRect place;   // in the window
            QRect caption; // in the button
        } buttons[] = {{"TB_AddFile", "Main_AddFile.bmp", {28, 406, 96, 68}, {3, 38, 90, 28}},
                       {"TB_Convert", "Main_Convert.bmp", {586, 406, 180, 68}, {4, 0, 172, 68}}};
        const QRect label(16, 48, 200, 18); // "Clip list" over the list
        QList<QImage> seen[2];
        for (const bool translated : {false, true}) {
            OwnScreen server;
            QVERIFY2(server.start(QSize(1280, 800)), "Xvfb does not start");
            QProcessEnvironment environment = Environment(server.display(), QString());
            environment.insert("LANG", translated ? locale : "C.UTF-8");
            Child program;
            QVERIFY(program.Start(kProgramDir + "/OrvoConverter", {}, environment));
            qputenv("DISPLAY", server.display().toLocal8Bit());
            XScreen x;
            QVERIFY(x.ok());
            const QRect main = MainWindow(x, kMain);
            QVERIFY2(!main.isEmpty(), "no main window");
            QVERIFY(XScreen::MoveAway());
            if (translated)
                QCoreApplication::installTranslator(&translator);
            QList<std::pair<QRect, QImage>> expected;
            for (const auto &b : buttons)
                expected.append(
                    {b.place, ShownButton(QString(), 1, b.file, b.control, b.place.size())});
            expected.append({label, ShownBackground(QString(), 1).copy(label)});
            QCoreApplication::removeTranslator(&translator);
            for (const auto &[place, picture] : expected) {
                double difference = 255;
                const bool shown = QTest::qWaitFor(
                    [&] {
                        difference = Difference(x.Root(place.translated(main.topLeft())), picture);
                        return difference < 1;
                    },
                    kWait);
                if (!shown)
                    SaveScreen(x, "captions-" + translation);
                QVERIFY2(shown, qPrintable(QString("%1 at %2,%3 differs by %4")
                                               .arg(translated ? translation : "English")
                                               .arg(place.x())
                                               .arg(place.y())
                                               .arg(difference)));
                seen[translated] << x.Root(place.translated(main.topLeft()));
            }
        }
        for (int i = 0; i < 2; ++i) {
            const QRect caption = buttons[i].caption;
            const QImage bare =
                Rgb(kSkinDir + buttons[i].file).copy(QRect(QPoint(), buttons[i].place.size()));
            const double languages = Difference(seen[0][i].copy(caption), seen[1][i].copy(caption));
            const double toBare = Difference(seen[1][i].copy(caption), bare.copy(caption));
            qInfo("%s: English to %s %.2f, %s to the bare picture %.2f", buttons[i].control,
                  qPrintable(translation), languages, qPrintable(translation), toBare);
            QVERIFY(languages > 3);
            QVERIFY(toBare > 3);
        }
        QVERIFY(Difference(seen[0][2], seen[1][2]) > 3);
    }
};

int main(int argc, char **argv) {
    // The captions compared with are drawn here: fonts, and no display of
    // this test's own (the program runs on the Xvfb each case starts).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Looks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_looks.moc"
