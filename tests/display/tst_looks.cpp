// How the real program looks on the desktop it meets, read back from an X
// server of the test's own (Xvfb at the screen size the case needs): the
// skin of the screen's scale drawn sharp (QT_SCALE_FACTOR 1.5 and 2), in
// every part and in the windows' shapes, also under picom, the
// main window whole on a 1366x768 screen, and the dark skin while the
// desktop's settings portal prefers dark, on a private session bus whose
// portal is an object of this test (none at all: the light skin); the skin's
// captions in the language of the user's locale, those of the splash and the
// device picture too, and what the program paints itself (the clip list's
// entries, the profile editor's group boxes) in the skin's colours.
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
#include <functional>
#include <numeric>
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

constexpr QRgb kKey = 0xffff00ff; // the skin's cut-out colour

// The mean difference per channel of two pictures of one size, 0 to 255,
// over the pixels where b is not the key colour (what lies beneath shows
// there).
double Difference(const QImage &a, const QImage &b) {
    if (a.size() != b.size() || a.isNull())
        return 255;
    qint64 sum = 0, count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if ((q | 0xff000000) == kKey)
                continue;
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
            ++count;
        }
    return count ? double(sum) / (3.0 * count) : 255;
}

// A rectangle of the 1x skin's logical pixels on the screen at a scale.
QRect OnScreen(const QRect &logical, qreal scale) {
    return QRect(QPoint(qRound(logical.x() * scale), qRound(logical.y() * scale)),
                 QSize(qRound(logical.width() * scale), qRound(logical.height() * scale)));
}

// A picture of the light skin that no skin entry names, for a screen of a
// scale, as the program shows it: its captions drawn in, in the language
// this test has installed.
QImage ShownPicture(const QString &window, const QString &file, qreal scale) {
    QImage picture = orvo::CaptionedSkinPicture(kSkinDir, window, file, scale)
                         .convertToFormat(QImage::Format_RGB32);
    picture.setDevicePixelRatio(1);
    return picture;
}

// The mean difference per channel of two pictures of one size inside a
// region, 0 to 255, and outside it.
std::pair<double, double> DifferenceInAndOut(const QImage &a, const QImage &b,
                                             const QRegion &region) {
    if (a.size() != b.size() || a.isNull())
        return {255, 255};
    qint64 sum[2] = {0, 0}, count[2] = {0, 0};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int in = region.contains(QPoint(x, y)) ? 0 : 1;
            sum[in] +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
            ++count[in];
        }
    const auto mean = [&](int i) { return count[i] ? double(sum[i]) / (3.0 * count[i]) : 0.0; };
    return {mean(0), mean(1)};
}

// The pixels of a picture that are taken.
QRegion PixelsWhere(const QImage &picture, const std::function<bool(QRgb)> &taken) {
    QRegion shape;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width();) {
            int end = x;
            while (end < picture.width() && taken(picture.pixel(end, y)))
                ++end;
            if (end > x)
                shape += QRect(x, y, end - x, 1);
            x = end + 1;
        }
    return shape;
}

// The pixels of a mask that are not the key colour.
QRegion MaskShape(const QImage &mask) {
    return PixelsWhere(mask, [](QRgb pixel) { return (pixel | 0xff000000) != kKey; });
}

// Where the strong changes between neighbouring pixels (a text's edges)
// fall, by the place of the pixel boundary modulo `period`: the share of
// each place. A picture drawn at 1x and enlarged (without smoothing) by 2,
// period 2, or by 1.5, period 3, never changes at one of these places.
QList<double> EdgePlaces(const QImage &picture, int period) {
    QList<qint64> counts(period, 0);
    const auto strong = [](QRgb p, QRgb q) {
        return qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) >=
               90;
    };
    for (int y = 1; y < picture.height(); ++y)
        for (int x = 1; x < picture.width(); ++x) {
            if (strong(picture.pixel(x, y), picture.pixel(x - 1, y)))
                ++counts[x % period];
            if (strong(picture.pixel(x, y), picture.pixel(x, y - 1)))
                ++counts[y % period];
        }
    const qint64 total = std::accumulate(counts.begin(), counts.end(), qint64(0));
    QList<double> shares;
    for (qint64 count : counts)
        shares.append(total ? double(count) / total : 0);
    return shares;
}

// The share of the picture's rows that hold a dark (text) pixel.
double InkedRows(const QImage &picture) {
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 60) {
                ++inked;
                break;
            }
    return picture.height() ? double(inked) / picture.height() : 0;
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

    // Whether the window's shape comes to cover the pixels of shape and no
    // others; the pixels that differ are reported when it does not.
    static bool FollowsShape(const XScreen &x, unsigned long window, const QRegion &shape) {
        QRegion differing;
        if (WaitFor([&] { return (differing = x.Shape(window).xored(shape)).isEmpty(); }))
            return true;
        qInfo() << "the shape differs in" << differing.boundingRect() << "over"
                << differing.rectCount() << "rectangles";
        return false;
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

    // Every skinned part of the main window is drawn from the pictures of
    // the screen's scale, as they are: the list's scroll bar, the
    // time-line, the clip entries (with their texts at the scale) and the
    // shapes of the window and its companion rim, which follow the pictures
    // of the scale, not the 1x ones enlarged. Also under a compositing
    // manager, which draws the windows from their shapes.
    void scaledPartsAreSharp_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("compositor");
        QTest::newRow("1.5") << 1.5 << "x1.5/" << QSize(1400, 1000) << false;
        QTest::newRow("2") << 2.0 << "x2/" << QSize(1800, 1300) << false;
        QTest::newRow("2 under picom") << 2.0 << "x2/" << QSize(1800, 1300) << true;
    }
    void scaledPartsAreSharp() {
        QFETCH(qreal, scale);
        QFETCH(QString, set);
        QFETCH(QSize, screen);
        QFETCH(bool, compositor);
        OwnScreen server;
        QVERIFY2(server.start(screen), "Xvfb does not start");
        QProcessEnvironment environment = Environment(server.display(), QString());
        qputenv("DISPLAY", server.display().toLocal8Bit());
        XScreen x;
        QVERIFY(x.ok());
        Child picom;
        if (compositor) {
            QVERIFY2(!QStandardPaths::findExecutable("picom").isEmpty(), "picom is missing");
            QVERIFY(picom.Start("picom", {"--backend", "xrender"}, environment));
            QVERIFY2(WaitFor([&] { return x.Composited(); }), "picom never took the screen");
        }
        environment.insert("QT_SCALE_FACTOR", QString::number(scale));
        Child program;
        QVERIFY(program.Start(kProgramDir + "/OrvoConverter", {}, environment));
        const QString skin = kProgramDir + "/Skin/";
        const QSize size = OnScreen(QRect(QPoint(), kMain), scale).size();
        const QRect main = MainWindow(x, size);
        if (main.isEmpty())
            SaveScreen(x, "parts-" + QString(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY2(!main.isEmpty(), "no main window of the scaled size");
        QVERIFY(XScreen::MoveAway());

        // Each part as its picture of the scale shows it (the first frame
        // of a strip), and further from the 1x picture enlarged.
        const struct {
            const char *name;
            QRect place; // in the main window, logical
            const char *file;
            int frames;
            QRect within; // the part of the frame shown there, logical
        } parts[] = {
            {"scroll up arrow", QRect(406, 68, 12, 12), "List_Up.bmp", 3, QRect(0, 0, 12, 12)},
            {"scroll thumb", QRect(406, 80, 12, 40), "List_Thumb.bmp", 3, QRect(0, 0, 12, 40)},
            {"scroll down arrow", QRect(406, 322, 12, 12), "List_Down.bmp", 3, QRect(0, 0, 12, 12)},
            // Between the knob and the stop marker.
            {"time-line", QRect(445, 298, 264, 16), "TimeLine_Back.bmp", 1, QRect(24, 0, 264, 16)},
            {"time-line knob", QRect(429, 298, 12, 16), "TimeLine_Thumb.bmp", 3,
             QRect(0, 0, 12, 16)},
            {"start marker", QRect(421, 298, 8, 16), "TimeLine_Start.bmp", 3, QRect(0, 0, 8, 16)},
            {"stop marker", QRect(713, 298, 8, 16), "TimeLine_Stop.bmp", 3, QRect(0, 0, 8, 16)},
        };
        for (const auto &part : parts) {
            const QImage sharp = Rgb(skin + set + part.file);
            const QImage plain = Rgb(skin + part.file);
            QVERIFY2(!sharp.isNull() && !plain.isNull(), part.file);
            const QImage frame = sharp.copy(0, 0, sharp.width() / part.frames, sharp.height());
            const QImage expected = frame.copy(OnScreen(part.within, scale));
            const QImage enlarged =
                plain.copy(0, 0, plain.width() / part.frames, plain.height())
                    .scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .copy(OnScreen(part.within, scale));
            const QRect area = OnScreen(part.place, scale).translated(main.topLeft());
            double toSharp = 255, toEnlarged = 0;
            const bool shown = QTest::qWaitFor(
                [&] {
                    const QImage shot = x.Root(area);
                    toSharp = Difference(shot, expected);
                    toEnlarged = Difference(shot, enlarged);
                    return toSharp < 2 && toSharp * 3 < toEnlarged;
                },
                kWait);
            qInfo("%s: difference to the picture of the scale %.2f, to the 1x one enlarged %.2f",
                  part.name, toSharp, toEnlarged);
            QVERIFY2(shown, part.name);
        }

        // The window's shape: the mask of the scale, pixel for pixel.
        const QImage mask = Rgb(skin + set + "Main_Mask.bmp");
        const QRegion sharpShape = MaskShape(mask);
        QVERIFY(!sharpShape.isEmpty());
        if (scale == 2) {
            // The comparison tells the two apart: the 2x mask is finer.
            QRegion enlargedShape;
            for (const QRect &r : MaskShape(Rgb(skin + "Main_Mask.bmp")))
                enlargedShape += QRect(r.topLeft() * 2, r.size() * 2);
            QVERIFY(enlargedShape != sharpShape);
        }
        // The window itself covers its middle; the companion's rim of the
        // same place does not.
        unsigned long window = 0, rim = 0;
        const bool both = WaitFor([&] {
            window = rim = 0;
            for (const TopLevel &top : x.Windows())
                if (top.geometry == main)
                    (x.Shape(top.id).contains(QRect(QPoint(), size).center()) ? window : rim) =
                        top.id;
            return window != 0 && rim != 0;
        });
        QVERIFY2(both, "no window and companion rim of the main window's place");
        QVERIFY2(FollowsShape(x, window, sharpShape), "the window's shape is not its mask's");
        // The rim takes the pixels of its picture of the scale that show:
        // the mostly opaque ones, or every one a compositing manager blends.
        const QImage rimPicture =
            QImage(skin + set + "Main.png").convertToFormat(QImage::Format_ARGB32);
        const int threshold = compositor ? 1 : 128;
        const QRegion rimShape =
            PixelsWhere(rimPicture, [&](QRgb pixel) { return qAlpha(pixel) >= threshold; });
        QVERIFY2(FollowsShape(x, rim, rimShape), "the rim's shape is not its picture's");

        // A clip handed to the running program: its entry's texts are drawn
        // at the screen's pixels (edges at every place, not only where 1x
        // pixels enlarged end) in a font of the scale (ink over most rows).
        const QString clip = makeClip(m_home.filePath("entry.mp4"), 2);
        QVERIFY(!clip.isEmpty());
        Child second;
        QVERIFY(second.Start(kProgramDir + "/OrvoConverter", {clip}, environment));
        // The texts right of the thumbnail, from an even logical place, so
        // that the 1x pixels' edges fall on fixed places of the period.
        const QRect texts = OnScreen(QRect(18 + 90, 70 + 4, 290, 56), scale);
        const int period = scale == 2 ? 2 : 3;
        QList<double> places;
        double inked = 0;
        const bool drawn = QTest::qWaitFor(
            [&] {
                const QImage shot = x.Root(texts.translated(main.topLeft()));
                places = EdgePlaces(shot, period);
                inked = InkedRows(shot);
                return *std::min_element(places.begin(), places.end()) > 0.15 && inked > 0.55;
            },
            kWait);
        QStringList shares;
        for (double share : places)
            shares << QString::number(share, 'f', 2);
        qInfo("entry: edges at the %d places %s, rows inked %.2f", period,
              qPrintable(shares.join(' ')), inked);
        if (!drawn)
            SaveScreen(x, "entry-" + QString(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY2(drawn, "the clip's entry is not drawn at the screen's pixels");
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

    // A German start on a screen of each scale: the splash and the first
    // family's picture (the PSP's) show their captions in German, drawn at
    // the scale. Against the English pictures each caption's place differs
    // (the splash's "Starting...", the family's subtitle) and nothing else.
    void splashAndDevicePictureInUsersLanguage_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1x") << 1.0 << QSize(1280, 800);
        QTest::newRow("1.5x") << 1.5 << QSize(1400, 1000);
        QTest::newRow("2x") << 2.0 << QSize(1800, 1300);
    }
    void splashAndDevicePictureInUsersLanguage() {
        QFETCH(qreal, scale);
        QFETCH(QSize, screen);
        QTranslator german;
        QVERIFY(german.load(kProgramDir + "/translations/orvo_de"));
        const struct {
            QString window;
            QString file;
        } pictures[] = {{orvo::kSplashPicture, "startup.jpg"}, {orvo::kDevicePictures, "psp.jpg"}};
        QList<QImage> english, translated;
        for (const auto &picture : pictures) {
            english << ShownPicture(picture.window, picture.file, scale);
            QCoreApplication::installTranslator(&german);
            translated << ShownPicture(picture.window, picture.file, scale);
            QCoreApplication::removeTranslator(&german);
            QVERIFY2(!english.last().isNull(), qPrintable(picture.file));
        }

        OwnScreen server;
        QVERIFY2(server.start(screen), "Xvfb does not start");
        QProcessEnvironment environment = Environment(server.display(), QString());
        environment.insert("LANG", "de_DE.UTF-8");
        environment.insert("QT_SCALE_FACTOR", QString::number(scale));
        Child program;
        QVERIFY(program.Start(kProgramDir + "/OrvoConverter", {}, environment));
        qputenv("DISPLAY", server.display().toLocal8Bit());
        XScreen x;
        QVERIFY(x.ok());
        QVERIFY(XScreen::MoveAway());
        const QString tag = QString(QTest::currentDataTag()).replace('.', '-');

        // The splash shows while the program starts, about a second.
        QList<QImage> shown;
        double difference = 255;
        const bool splashShown = WaitFor([&] {
            for (const TopLevel &window : x.Windows())
                if (window.geometry.size() == translated[0].size()) {
                    const QImage shot = x.Root(window.geometry);
                    difference = Difference(shot, translated[0]);
                    if (difference < 1) {
                        shown << shot;
                        return true;
                    }
                }
            return false;
        });
        if (!splashShown)
            SaveScreen(x, "splash-" + tag);
        QVERIFY2(splashShown,
                 qPrintable(QString("the German splash differs by %1").arg(difference)));

        // The preview panel shows the family's picture until a clip plays.
        const QRect main = MainWindow(x, OnScreen(QRect(QPoint(), kMain), scale).size());
        QVERIFY2(!main.isEmpty(), "no main window");
        const QRect preview = OnScreen(QRect(421, 68, 300, 224), scale).translated(main.topLeft());
        QImage picture;
        const bool pictureShown = WaitFor([&] {
            picture = x.Root(preview);
            difference = Difference(picture, translated[1]);
            return difference < 1;
        });
        if (!pictureShown)
            SaveScreen(x, "device-" + tag);
        QVERIFY2(pictureShown,
                 qPrintable(QString("the German device picture differs by %1").arg(difference)));
        shown << picture;

        const QList<orvo::SkinCaption> captions = orvo::ReadCaptions(kSkinDir);
        for (int i = 0; i < 2; ++i) {
            const QList<orvo::SkinCaption> own =
                orvo::CaptionsOf(captions, pictures[i].window, pictures[i].file);
            QVERIFY(!own.isEmpty());
            QRegion captioned;
            for (const orvo::SkinCaption &caption : own) {
                // Ink may reach a pixel or two past the box.
                const QRect place = OnScreen(caption.box.adjusted(-2, -2, 2, 2), scale);
                captioned += place;
                const double inside = DifferenceInAndOut(shown[i], english[i], place).first;
                qInfo("%s \"%s\": German to English %.2f there", qPrintable(pictures[i].file),
                      qPrintable(caption.text), inside);
                // The same text would draw the same pixels, as beside the captions.
                QVERIFY2(inside > 1, qPrintable(caption.text + " is not in German"));
            }
            const double outside = DifferenceInAndOut(shown[i], english[i], captioned).second;
            QVERIFY2(outside < 0.05, qPrintable(QString("%1 differs by %2 beside its captions")
                                                    .arg(pictures[i].file)
                                                    .arg(outside)));
        }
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
