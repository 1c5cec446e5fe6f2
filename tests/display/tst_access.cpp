// The real program as a keyboard user and a screen reader meet it: started
// as a user starts it, with three clips, on an accessibility bus of the
// test's own (a private session bus and the bus launcher on it), driven with
// real key presses (xdotool) and read back through the AT-SPI tree
// (tests/display/a11ytree.py, which walks it with pyatspi), the X server's
// pixels and the settings file.
#include "programrun.h"
#include "support/notificationbus.h"
#include "support/testmedia.h"
#include "xscreen.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo::test;

namespace {

const QString kProgramDir = QStringLiteral(ORVO_PROGRAM_DIR);
const QString kTreeScript = QStringLiteral(ORVO_SOURCE_DIR "/tests/display/a11ytree.py");
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString kTitle = QStringLiteral("Orvo Video Converter");
// Windows are told apart by exact size: MainWindow and Sized compare each X top level's geometry
// against these, so if either window's size changes, every lookup finds nothing and the waits time
// out.
const QSize kMainSize(792, 566);
const QSize kProgressSize(546, 346);
// The default skin's highlight colour (Skin.ini, "Highlight").
const QColor kHighlight(0x2c, 0x6c, 0xa8);

// One object of the tree as the screen reader reads it.
struct Node {
    // window is the title of the top level the object lives in, and it separates the main window's
    // controls from those of dialogs; role and name are compared as exact strings such as "push
    // button" and "Play".
    QString window, name, role;
    QStringList states;
    // Used as given as the area to grab from the X root, so pixel offsets in the checks are
    // relative to the object's top left corner.
    QRect extents; // on the desktop
    // Kept as raw JSON: for the slider and the progress bars it is an object read through its
    // "minimum", "maximum" and "current" keys.
    QJsonValue value;
    QString text; // of an object with a text (a field, a label)
    int children = 0;
    bool has(const char *state) const { return states.contains(QLatin1String(state)); }
};

// Each channel is checked on its own. Against the highlight (44, 108, 168), the pixel (60, 100,
// 180) differs by 16, 8 and 12, so it passes at the default 24 but fails at the hover test's 8.
bool Near(QRgb pixel, const QColor &colour, int tolerance = 24) {
    return qAbs(qRed(pixel) - colour.red()) <= tolerance &&
           qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
           qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// All three channels must be under 40, so only near-black passes; this is how the bars beside the
// portrait thumbnail are recognised.
bool Dark(QRgb pixel) {
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

} // namespace

// The slots run in declaration order against one program started in initTestCase. Each slot
// therefore begins where the previous one left the focus, the selection, the chosen profile and
// any open window, and several slots rely on that.
class Access : public QObject {
    Q_OBJECT
    XScreen m_x;
    // Holds the home folder, the three clips and the chosen output folder; all of it goes when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    PrivateBus m_bus;
    // Started before the program and stopped after it, so the accessibility bus outlives every
    // client on it.
    Child m_launcher;
    Child m_program;
    // Passed to the program as its arguments, in the order the list later shows them; StartProgram
    // waits until the list reports this many clips.
    QStringList m_clips;

    QString home() const { return m_dir.filePath("home"); }

    // Every child gets this same environment, so the launcher, the tree walker and the program
    // share one home, one settings folder and one bus. The always-on flag makes the program
    // publish its tree without a desktop asking for it. Removing QT_QPA_PLATFORM makes the program
    // use its default platform rather than one inherited from the test runner.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home());
        environment.insert("XDG_CONFIG_HOME", home() + "/.config");
        environment.insert("XDG_DATA_HOME", home() + "/.local/share");
        environment.insert("XDG_RUNTIME_DIR", home() + "/tmp");
        environment.insert("TMPDIR", home() + "/tmp");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("QT_ACCESSIBILITY");
        return environment;
    }

    // The program's objects as the screen reader finds them; empty while
    // it is not on the bus.
    QList<Node> Tree() {
        // The walker runs in the test's environment so it reaches the same bus. A walk longer than
        // 60 s or a nonzero exit yields an empty list, which every caller's wait treats as "not
        // yet".
        QProcess walk;
        walk.setProcessEnvironment(environment());
        walk.start(kPython, {kTreeScript, "OrvoConverter"});
        if (!walk.waitForFinished(60000) || walk.exitCode() != 0)
            return {};
        QList<Node> nodes;
        // Output that is not a JSON array gives an empty array here, so an unreadable walk also
        // reads as an empty tree.
        for (const QJsonValue &item :
             QJsonDocument::fromJson(walk.readAllStandardOutput()).array()) {
            const QJsonObject o = item.toObject();
            Node node{o["window"].toString(), o["name"].toString(), o["role"].toString()};
            for (const QJsonValue &state : o["states"].toArray())
                node.states.append(state.toString());
            const QJsonArray e = o["extents"].toArray();
            node.extents = QRect(e[0].toInt(), e[1].toInt(), e[2].toInt(), e[3].toInt());
            node.value = o["value"];
            node.text = o["text"].toString();
            node.children = o["children"].toInt();
            nodes.append(node);
        }
        return nodes;
    }
    // Filters by exact role and, when a state is given, by that state; results keep the tree's
    // order.
    static QList<Node> Having(const QList<Node> &tree, const QString &role,
                              const char *state = nullptr) {
        QList<Node> found;
        for (const Node &node : tree)
            if (node.role == role && (!state || node.has(state)))
                found.append(node);
        return found;
    }
    // The one object the keyboard is on.
    QString Focused() {
        // Frames and fillers are skipped so the answer names a control. The result reads like
        // "push button: Play"; it is empty when nothing is focused or the walk failed.
        for (const Node &node : Tree())
            if (node.has("focused") && node.role != "frame" && node.role != "filler")
                return node.role + ": " + node.name;
        return QString();
    }
    // The clips' names as the list reads them, and which are selected.
    QStringList Entries(const char *state = nullptr) {
        // The name must contain ", " and must not contain " : ", which leaves out profile texts
        // such as "PSP Normal : Video: ...". The part before the first comma is the file name, so
        // "second.mp4, 00:00:03, ..." gives "second.mp4".
        QStringList names;
        for (const Node &node : Having(Tree(), "list item", state))
            if (node.window == kTitle && !node.name.contains(" : ") && node.name.contains(", "))
                names.append(node.name.section(',', 0, 0));
        return names;
    }

    // Both the size and the title must match. It returns 0 when no such window exists, which Key
    // treats as a failure and the crash test waits for.
    unsigned long MainWindow() {
        for (const TopLevel &window : m_x.Windows())
            if (window.geometry.size() == kMainSize && window.name == kTitle)
                return window.id;
        return 0;
    }
    // Returns the first top level of that size, whatever its title; an empty rect means no such
    // window, which is how a closed progress window is detected.
    QRect Sized(QSize size) {
        for (const TopLevel &window : m_x.Windows())
            if (window.geometry.size() == size)
                return window.geometry;
        return QRect();
    }
    bool Key(const QString &key) {
        const unsigned long window = MainWindow();
        return window && XScreen::Key(window, key);
    }
    // Tab until the keyboard is on what; false after a whole round.
    bool TabTo(const QString &what) {
        // Focus is checked before each press, so a control that is already focused returns at
        // once. The 100 ms pause gives the program time to move focus before the next tree walk.
        for (int i = 0; i < 24; ++i) {
            if (Focused() == what)
                return true;
            if (!Key("Tab"))
                return false;
            QTest::qWait(100);
        }
        return false;
    }

    // Ready only once the main window is mapped and the screen reader lists every clip, allowing
    // up to 60 s. The crash test calls this again to restart the program.
    bool StartProgram() {
        if (!m_program.Start(kProgramDir + "/OrvoConverter", m_clips, environment()))
            return false;
        return WaitFor([&] { return MainWindow() != 0 && Entries().size() == m_clips.size(); },
                       60000);
    }

private slots:
    // Each missing tool fails here with its own message instead of showing up later as a timeout.
    void initTestCase() {
        QVERIFY2(m_x.ok(), "no X display");
        QVERIFY(m_dir.isValid());
        QVERIFY2(!m_bus.address().isEmpty(), "no private session bus");
        QVERIFY2(QFileInfo(kLauncher).isExecutable(), "at-spi2-core is missing");
        QVERIFY2(runProgram(kPython, {"-c", "import pyatspi"}) == 0, "python3-pyatspi is missing");
        QVERIFY(QDir().mkpath(home() + "/tmp"));
        // The runtime folder is made accessible to its owner only.
        QVERIFY(QFile::setPermissions(home() + "/tmp",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Two landscape clips and a portrait one in a flat red.
        // The first plays in the test of Space: long enough not to end meanwhile.
        m_clips << makeClip(m_dir.filePath("first.mp4"), 30)
                << makeClip(m_dir.filePath("second.mp4"), 3)
                << makeMedia(m_dir.filePath("upright.mp4"),
                             {"-f", "lavfi", "-i", "color=c=red:s=180x320:d=4:r=25", "-c:v",
                              "libx264", "-pix_fmt", "yuv420p"});
        // Stops the test before the program starts if any clip path came back empty.
        QVERIFY(!m_clips.contains(QString()));
        // The accessibility bus, which the launcher announces on the session bus.
        QVERIFY(m_launcher.Start(kLauncher, {"--launch-immediately"}, environment()));
        // The launcher is already running, so the accessibility bus exists when the program
        // starts.
        QVERIFY2(StartProgram(), "the program never showed its three clips to the screen reader");
        QVERIFY(XScreen::MoveAway());
    }

    void titleIsTheProductName() {
        QByteArray name;
        // The X window name comes back with a trailing newline, which is trimmed before the
        // comparison.
        QCOMPARE(runProgram("xdotool", {"getwindowname", QString::number(MainWindow())}, &name), 0);
        QCOMPARE(QString::fromUtf8(name).trimmed(), kTitle);
    }

    // Each skinned control as the screen reader hears it.
    void namesAndRoles_data() {
        // Each row needs a showing object in the main window with exactly that role and name. The
        // device and profile boxes are named by their current choice, so these rows hold only
        // until habitsSurviveACrash changes the choice.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("add") << "push button"
                             << "Add video clips to the list";
        QTest::newRow("remove") << "push button"
                                << "Remove the selected clips";
        QTest::newRow("convert") << "push button"
                                 << "Convert every clip of the list";
        QTest::newRow("play") << "push button"
                              << "Play";
        QTest::newRow("close") << "push button"
                               << "Close";
        QTest::newRow("clip list") << "list"
                                   << "Clips";
        QTest::newRow("time-line") << "slider"
                                   << "Position";
        QTest::newRow("device") << "combo box"
                                << "PSP";
        QTest::newRow("profile") << "combo box"
                                 << "PSP Normal : Video: 320x240, 500 kbps, "
                                    "29.97 fps, Audio: 96 kbps, 48 khps, 2 "
                                    "Channels Stereo";
    }
    void namesAndRoles() {
        QFETCH(QString, role);
        QFETCH(QString, name);
        bool found = false;
        for (const Node &node : Having(Tree(), role))
            found |= node.window == kTitle && node.name == name && node.has("showing");
        QVERIFY2(found, qPrintable(role + " " + name));
    }

    void everyButtonHasAName() {
        const QList<Node> buttons = Having(Tree(), "push button", "showing");
        // Counts showing buttons across all windows; a button with an empty name fails with the
        // title of its window.
        QVERIFY(buttons.size() >= 13);
        for (const Node &button : buttons)
            QVERIFY2(!button.name.isEmpty(), qPrintable(button.window));
    }

    void clipsReadAsNameDurationAndRange() {
        QStringList names;
        for (const Node &node : Having(Tree(), "list item"))
            if (node.window == kTitle && node.name.contains(".mp4"))
                names.append(node.name);
        // Each item reads as name, duration and range; the range runs over the whole clip while no
        // points are set.
        QCOMPARE(names, QStringList({"first.mp4, 00:00:30, 00:00:00 to 00:00:30",
                                     "second.mp4, 00:00:03, 00:00:00 to 00:00:03",
                                     "upright.mp4, 00:00:04, 00:00:00 to 00:00:04"}));
        QCOMPARE(Entries("selected"), QStringList{"first.mp4"}); // the first clip added
    }

    void timeLineIsASliderWithItsPosition() {
        const QList<Node> sliders = Having(Tree(), "slider");
        QCOMPARE(sliders.size(), 1);
        // The slider's range is 0 to 100; it rests at 0 because nothing has played yet, and
        // spacePlaysAndPauses moves it later.
        const QJsonObject value = sliders[0].value.toObject();
        QCOMPARE(value["minimum"].toDouble(), 0.0);
        QCOMPARE(value["maximum"].toDouble(), 100.0);
        QCOMPARE(value["current"].toDouble(), 0.0);
    }

    // Tab walks the main window's controls in the order of the work, each
    // showing the skin's focus frame.
    void tabWalksTheMainWindow() {
        // Starting from the list makes the order below fixed. Each Tab must land on the next
        // control within 10 s, and shift+Tab from the device box goes back to the slider.
        QVERIFY(TabTo("list: Clips"));
        const QStringList order{"push button: Add video clips to the list",
                                "push button: Remove the selected clips",
                                "push button: Play",
                                "push button: Pause",
                                "push button: Stop",
                                "push button: Set the start point here",
                                "push button: Set the stop point here",
                                "slider: Position",
                                "combo box: PSP"};
        for (const QString &next : order) {
            QVERIFY(Key("Tab"));
            QVERIFY2(WaitFor([&] { return Focused() == next; }, 10000),
                     qPrintable(next + " expected, " + Focused() + " focused"));
        }
        QVERIFY(Key("shift+Tab"));
        QVERIFY(WaitFor([&] { return Focused() == "slider: Position"; }, 10000));
    }

    void focusFrameInTheHighlightColour() {
        QVERIFY(TabTo("push button: Convert every clip of the list"));
        QRect button;
        for (const Node &node : Having(Tree(), "push button", "focused"))
            button = node.extents;
        QVERIFY(!button.isEmpty());
        // Along the left and right edges, inside the shape's rounded corners.
        const QImage screen = m_x.Root(button);
        int framed = 0, rows = 0;
        for (int y = button.height() / 4; y < button.height() * 3 / 4; ++y, ++rows)
            framed += Near(screen.pixel(1, y), kHighlight) &&
                      Near(screen.pixel(button.width() - 2, y), kHighlight);
        QVERIFY2(framed == rows, qPrintable(QString("%1 of %2 rows framed").arg(framed).arg(rows)));
        // Gone when the focus moves on.
        QVERIFY(Key("Tab"));
        // After focus moves on, the middle pixel of the left edge must leave the highlight colour.
        QVERIFY(WaitFor(
            [&] { return !Near(m_x.Root(button).pixel(1, button.height() / 2), kHighlight); }));
    }

    void listMovesAndSelectsWithKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("focused");
        // Ctrl+Up moves the focus to the first clip but leaves second selected; Ctrl+Space then
        // adds first to the selection. Page Down and Page Up reach the last and the first of the
        // three clips.
        const QString first = "first.mp4", second = "second.mp4", third = "upright.mp4";
        // One sequence: each row starts where the row before left the list.
        QTest::newRow("End") << "End" << QStringList{third} << third;
        QTest::newRow("Home") << "Home" << QStringList{first} << first;
        QTest::newRow("Down") << "Down" << QStringList{second} << second;
        QTest::newRow("Shift+Down") << "shift+Down" << QStringList{second, third} << third;
        QTest::newRow("Shift+Up") << "shift+Up" << QStringList{second} << second;
        QTest::newRow("Ctrl+Up moves only") << "ctrl+Up" << QStringList{second} << first;
        QTest::newRow("Ctrl+Space toggles") << "ctrl+space" << QStringList{first, second} << first;
        QTest::newRow("Page Down") << "Next" << QStringList{third} << third;
        QTest::newRow("Page Up") << "Prior" << QStringList{first} << first;
    }
    void listMovesAndSelectsWithKeys() {
        QFETCH(QString, key);
        QFETCH(QStringList, selected);
        QFETCH(QString, focused);
        // Returns at once when the list already has focus, which is the case after the first row.
        QVERIFY(TabTo("list: Clips"));
        QVERIFY(Key(key));
        QVERIFY2(WaitFor([&] { return Entries("selected") == selected; }, 10000),
                 qPrintable(Entries("selected").join(' ')));
        // Focus and selection are separate states: after Ctrl+Space the focus is on first while
        // both clips are selected.
        QCOMPARE(Entries("focused"), QStringList{focused});
    }

    // The hover frame of an entry takes the skin's highlight colour.
    void hoverFrameInTheHighlightColour() {
        QRect entry;
        for (const Node &node : Having(Tree(), "list item"))
            if (node.name.startsWith("second.mp4"))
                entry = node.extents;
        QVERIFY(!entry.isEmpty());
        // The real pointer moves to the entry's centre; the frame is looked for at the middle of
        // the left edge and of the top edge, with the tighter tolerance 8.
        QVERIFY(runProgram("xdotool", {"mousemove", QString::number(entry.center().x()),
                                       QString::number(entry.center().y())}) == 0);
        const bool framed = WaitFor([&] {
            const QImage screen = m_x.Root(entry);
            return Near(screen.pixel(0, entry.height() / 2), kHighlight, 8) &&
                   Near(screen.pixel(entry.width() / 2, 1), kHighlight, 8);
        });
        // The pointer leaves before the verdict, so a failure cannot leave a hover frame over
        // later pixel checks.
        QVERIFY(XScreen::MoveAway());
        QVERIFY(framed);
    }

    // The portrait clip's thumbnail stands in its frame with black bars on
    // either side.
    void thumbnailKeepsTheClipsShape() {
        QRect entry;
        for (const Node &node : Having(Tree(), "list item"))
            if (node.name.startsWith("upright.mp4"))
                entry = node.extents;
        QVERIFY(!entry.isEmpty());
        // The thumbnail is taken as 80×60 at an offset of 2, 2 inside the entry. Columns 6 and 73
        // must be the dark bars and column 40 the red picture, checked every 4 rows from 4 to 52.
        const QImage thumbnail = m_x.Root(QRect(entry.topLeft() + QPoint(2, 2), QSize(80, 60)));
        for (int y = 4; y < 56; y += 4) {
            QVERIFY2(Dark(thumbnail.pixel(6, y)) && Dark(thumbnail.pixel(73, y)),
                     qPrintable(QString("no bar at row %1").arg(y)));
            QVERIFY2(Near(thumbnail.pixel(40, y), Qt::red, 60),
                     qPrintable(QString("no picture at row %1").arg(y)));
        }
    }

    // Ctrl+Return opens the progress window over the main window: its bars
    // are progress bars at 0; Escape closes it.
    void convertOpensTheProgressWindowCentred() {
        QVERIFY(Key("ctrl+Return"));
        QVERIFY(WaitFor([&] { return !Sized(kProgressSize).isEmpty(); }));
        const QRect main = Sized(kMainSize), progress = Sized(kProgressSize);
        // The centres may differ by at most 2 in the sum of x and y: an offset of 1, 1 passes,
        // while 3, 0 fails.
        QVERIFY2((main.center() - progress.center()).manhattanLength() <= 2,
                 qPrintable(QString("progress centre %1,%2, main centre %3,%4")
                                .arg(progress.center().x())
                                .arg(progress.center().y())
                                .arg(main.center().x())
                                .arg(main.center().y())));
        QStringList bars;
        QVERIFY(WaitFor(
            [&] {
                bars.clear();
                // Waits until exactly two progress bars show; they are sorted by name so the
                // tree's order does not matter.
                for (const Node &node : Having(Tree(), "progress bar", "showing"))
                    bars.append(node.name + " " +
                                QString::number(node.value["current"].toDouble()));
                return bars.size() == 2;
            },
            10000));
        bars.sort();
        QCOMPARE(bars, QStringList({"Clip progress 0", "List progress 0"}));
        // To the window that has the focus: the modal one.
        QVERIFY(runProgram("xdotool", {"key", "Escape"}) == 0);
        QVERIFY(WaitFor([&] { return Sized(kProgressSize).isEmpty(); }));
    }

    // F1 opens the help menu (under its button), whose last item, About,
    // opens the about window; Ctrl+O
    // the file dialog; Return on Edit profile the editor. Each walks with
    // Tab and goes on Escape.
    void dialogsOpenWalkAndClose_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("walk");
        // shown is either a bare role such as "dialog" or "role: name". The about walk ends on its
        // first button again, which shows that Tab wraps within the window; the file dialog has no
        // walk and is only opened and closed.
        const QString home = "push button: Visit our web site";
        const QString contact = "push button: Write to our support";
        const QString save = "push button: Save the profile";
        QTest::newRow("about") << QStringList{"F1", "Up", "Return"} << home
                               << QStringList{home, contact, "push button: Close", home};
        QTest::newRow("file dialog") << QStringList{"ctrl+o"} << "dialog" << QStringList{};
        const QString browse = "push button: Choose the output folder";
        QTest::newRow("progress window")
            << QStringList{"ctrl+Return"} << browse
            << QStringList{browse, "push button: Start converting the list", "push button: Close"};
        QTest::newRow("profile editor")
            << QStringList{"Tab"} << save
            << QStringList{save, "push button: Close without saving", "push button: Close"};
    }
    void dialogsOpenWalkAndClose() {
        QFETCH(QStringList, keys);
        QFETCH(QString, shown);
        QFETCH(QStringList, walk);
        // "Tab" marks the editor row: tab to the button that opens the editor, then press Return
        // on it.
        if (keys == QStringList{"Tab"}) {
            QVERIFY(TabTo("push button: Look at or change the selected profile"));
            keys = QStringList{"Return"};
        }
        // The first key goes to the main window. The rest go to whatever has X focus, half a
        // second apart, so the menu opened by F1 is there when Up arrives.
        QVERIFY(Key(keys.takeFirst()));
        for (const QString &key : keys) {
            QTest::qWait(500);
            QVERIFY(runProgram("xdotool", {"key", key}) == 0);
        }
        const auto showing = [&] {
            for (const Node &node : Tree())
                // Not the main window's own controls.
                if (node.has("showing") && node.window != kTitle &&
                    (node.role == shown || node.role + ": " + node.name == shown))
                    return true;
            return false;
        };
        QVERIFY2(WaitFor(showing), qPrintable(shown));
        // Tab to the first of the walk, then one Tab each.
        for (int i = 0; !walk.isEmpty() && i < 24 && Focused() != walk.first(); ++i) {
            QVERIFY(runProgram("xdotool", {"key", "Tab"}) == 0);
            QTest::qWait(100);
        }
        for (qsizetype i = 0; i < walk.size(); ++i) {
            if (i > 0)
                QVERIFY(runProgram("xdotool", {"key", "Tab"}) == 0);
            QVERIFY2(WaitFor([&] { return Focused() == walk[i]; }, 10000),
                     qPrintable(walk[i] + " expected, " + Focused() + " focused"));
        }
        // After Escape, nothing of the dialog may be showing.
        QVERIFY(runProgram("xdotool", {"key", "Escape"}) == 0);
        QVERIFY2(WaitFor([&] { return !showing(); }), "Escape left it open");
    }

    // Space in the list plays the selected clip and pauses it again: the
    // time-line's position moves, then rests.
    void spacePlaysAndPauses() {
        QVERIFY(TabTo("list: Clips"));
        // Returns the only slider's position, or −1 while no slider is found.
        const auto position = [&] {
            for (const Node &node : Having(Tree(), "slider"))
                return node.value["current"].toDouble();
            return -1.0;
        };
        QVERIFY(Key("space"));
        QVERIFY2(WaitFor([&] { return position() > 0; }, 60000), "never played");
        QVERIFY(Key("space"));
        double rested = -1;
        // Paused means two readings 1.5 s apart are equal. The resting position must lie strictly
        // between 0 and 100, so the clip has neither stayed at its start nor reached its end.
        QVERIFY2(WaitFor([&] {
                     const double before = position();
                     QTest::qWait(1500);
                     rested = position();
                     return before == rested;
                 }),
                 "never paused");
        QVERIFY(rested > 0 && rested < 100);
        QVERIFY(Focused() == "list: Clips");
    }

    // Delete removes the selected clips.
    void deleteRemovesTheSelection() {
        // Relies on the Page Up row of listMovesAndSelectsWithKeys, which left first.mp4 as the
        // only selection.
        QCOMPARE(Entries("selected"), QStringList{"first.mp4"});
        QVERIFY(Key("Delete"));
        QVERIFY(WaitFor(
            [&] {
                return Entries() == QStringList({"second.mp4", "upright.mp4"});
            },
            10000));
    }

    // The output folder field of the progress window, opened with
    // Ctrl+Return; empty when it does not open.
    QString OutputFolderShown() {
        if (!Key("ctrl+Return") || !WaitFor([&] { return !Sized(kProgressSize).isEmpty(); }))
            return QString();
        QString folder;
        WaitFor([&] {
            const QRect window = Sized(kProgressSize);
            // Takes the text of showing fields that lie inside the progress window; the last match
            // wins, and the wait ends once it is non-empty.
            for (const Node &node : Having(Tree(), "text", "showing"))
                if (window.contains(node.extents))
                    folder = node.text;
            return !folder.isEmpty();
        });
        return folder;
    }
    // Escape to the progress window (and to its companion, which lets it
    // pass), wherever the X focus went.
    bool CloseProgressWindow() {
        // Escape is sent to every window of the progress size, not only the focused one.
        for (const TopLevel &window : m_x.Windows())
            if (window.geometry.size() == kProgressSize)
                XScreen::Key(window.id, "Escape");
        return WaitFor([&] { return Sized(kProgressSize).isEmpty(); });
    }

    // The family, the profile, the place and the output folder come back
    // after a crash.
    void habitsSurviveACrash() {
        QVERIFY(TabTo("combo box: PSP"));
        // Down on the device box picks the next family; the profile box is then identified by its
        // name starting with that family.
        QVERIFY(Key("Down")); // the next family: iPod
        QVERIFY(WaitFor([&] { return Focused() == "combo box: iPod"; }, 10000));
        QVERIFY(Key("Tab"));
        QString before, profile;
        QVERIFY(WaitFor(
            [&] {
                before = Focused();
                return before.startsWith("combo box: iPod");
            },
            10000));
        QVERIFY(Key("Down"));
        QVERIFY(WaitFor(
            [&] {
                profile = Focused();
                return profile.startsWith("combo box: ") && profile != before;
            },
            10000));
        // The main window moves to 37, 29, and the settings file must record that before the kill.
        // This shows the setting was written when it changed, not at exit.
        QVERIFY(runProgram("xdotool", {"windowmove", QString::number(MainWindow()), "37", "29"}) ==
                0);
        QVERIFY(WaitFor([&] { return Sized(kMainSize).topLeft() == QPoint(37, 29); }));
        // Stored as it happened: the settings file says so before the crash.
        const QString settings = home() + "/.config/Orvomp4/Orvomp4.ini";
        QVERIFY(WaitFor(
            [&] {
                QFile file(settings);
                return file.open(QIODevice::ReadOnly) && file.readAll().contains("37,29");
            },
            10000));
        // The output folder, chosen in the folder dialog by typing its path.
        const QString chosen = m_dir.filePath("chosen");
        QVERIFY(QDir().mkpath(chosen));
        QVERIFY(!OutputFolderShown().isEmpty());
        // Tab at most 24 times to reach the browse button; Return opens the folder dialog, and the
        // path is then typed with 30 ms between keys.
        for (int i = 0; i < 24 && Focused() != "push button: Choose the output folder"; ++i)
            QVERIFY(runProgram("xdotool", {"key", "Tab"}) == 0);
        QVERIFY(runProgram("xdotool", {"key", "Return"}) == 0);
        QVERIFY(WaitFor([&] { return !Having(Tree(), "dialog", "showing").isEmpty(); }));
        QTest::qWait(500);
        QVERIFY(runProgram("xdotool", {"type", "--delay", "30", chosen}) == 0);
        QVERIFY(runProgram("xdotool", {"key", "Return"}) == 0);
        QVERIFY(WaitFor([&] { return Having(Tree(), "dialog", "showing").isEmpty(); }));
        QVERIFY(CloseProgressWindow());
        QVERIFY(WaitFor(
            [&] {
                QFile file(settings);
                return file.open(QIODevice::ReadOnly) && file.readAll().contains(chosen.toUtf8());
            },
            10000));

        // Nothing of the program runs after this, so only what was already written to the settings
        // file can bring the choices back.
        m_program.Kill();
        QVERIFY(WaitFor([&] { return MainWindow() == 0; }));
        QVERIFY2(StartProgram(), "the program did not come back");
        QVERIFY(WaitFor([&] { return Sized(kMainSize).topLeft() == QPoint(37, 29); }));
        QStringList combos;
        for (const Node &node : Having(Tree(), "combo box", "showing"))
            combos.append("combo box: " + node.name);
        QVERIFY2(combos.contains("combo box: iPod"), qPrintable(combos.join('\n')));
        QVERIFY2(combos.contains(profile), qPrintable(combos.join('\n')));
        // The folder comes back with a trailing slash added to the typed path.
        QCOMPARE(OutputFolderShown(), chosen + "/");
        QVERIFY(CloseProgressWindow());
    }

    void cleanupTestCase() {
        // The program stops before the launcher, so it never loses its bus while running.
        m_program.Stop();
        m_launcher.Stop();
    }
};

QTEST_GUILESS_MAIN(Access)
#include "tst_access.moc"
