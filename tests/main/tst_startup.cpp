// The start-up and shutdown order against test engines, the error report
// and the splash.
#include "core/devicefamily.h"
#include "core/folders.h"
#include "core/settings.h"
#include "gui/application.h"
#include "gui/controls/timage.h"
#include "gui/errorreport.h"
#include "gui/windows/aboutwindow.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/profilewindow.h"
#include "gui/windows/progresswindow.h"
#include "main/splash.h"
#include "main/startup.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

// An object whose event handler fails the way a faulty handler would.
class Thrower : public QObject {
public:
    // Throws out of event dispatch only for QEvent::User and passes every other event to QObject.
    // The report test posts one such event to see how the application handles an exception that
    // escapes a handler.
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("boom");
        return QObject::event(event);
    }
};

// Returns the engine log as lines, skipping empty ones so a trailing newline adds no entry. A
// missing file gives an empty list, which the incomplete-engine test relies on.
QStringList readLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Allows 2 pixels of Manhattan distance for rounding. For example, a 123-pixel-wide splash cannot
// have its centre exactly on the screen's centre.
bool centredOnScreen(const QWidget *window) {
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint own = window->geometry().center();
    return (centre - own).manhattanLength() <= 2;
}

} // namespace

// Drives the full start and shutdown against test engines that log each call to m_log. Every test
// works on the single program context returned by test::program().
class Startup : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Set through ORVO_TEST_ENGINE_LOG so the test engines write one line per engine call here.
    QString m_log;

    // A program folder of its own holding the given test engine and the
    // build's default skin.
    QString programFolder(const char *kind) {
        return test::makeProgramFolder(
            m_home.path(), QString(ORVO_TEST_DIR) + "/engines/" + kind + "/libEncoder.so", true);
    }

private slots:
    void initTestCase() {
        test::usePrivateHome(m_home.path());
        m_log = m_home.path() + "/engine.log";
        qputenv("ORVO_TEST_ENGINE_LOG", m_log.toUtf8());
    }

    // Removes the log so each test sees only the engine calls it caused itself.
    void init() { QFile::remove(m_log); }

    void startAndShutDownInOrder() {
        ScriptedSeam seam;
        programFolder("complete");
        ConverterWindows windows;
        QVERIFY(StartConverter(test::program(), windows));
        // A normal start shows no message box and calls only the engine's init.
        QVERIFY(seam.boxes.isEmpty());
        QCOMPARE(readLines(m_log), QStringList{"MyDll_Init"});

        // The four forms exist with their design-time properties.
        QVERIFY(windows.main && windows.profile && windows.progress && windows.about);
        // The size each form must have. Each form must also be frameless and centred on the
        // primary screen.
        const struct {
            TForm *form;
            const char *name;
            QSize size;
        } forms[] = {{windows.main.get(), "MainWindow", {792, 566}},
                     {windows.profile.get(), "ProfileWindow", {480, 366}},
                     {windows.progress.get(), "ProgressWindow", {546, 346}},
                     {windows.about.get(), "AboutWindow", {392, 216}}};
        for (const auto &f : forms) {
            QCOMPARE(f.form->objectName(), QString(f.name));
            QCOMPARE(f.form->size(), f.size);
            QVERIFY(f.form->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY2(centredOnScreen(f.form), f.name);
        }
        QCOMPARE(test::program().g_s_Version, QString("2.0.0 Build on 20070315"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Orvo Video Converter"));
        QCOMPARE(windows.main->windowTitle(), QString("Orvo Video Converter"));
        // Starting also creates the snapshot and output folders.
        QVERIFY(QDir(test::program().path_Snapshot).exists());
        QVERIFY(QDir(test::program().path_Work).exists());

        // Shutdown saves the settings, unloads the engine and empties the
        // snapshot folder.
        QFile leftover(test::program().path_Snapshot + "thumb0.jpg");
        // A leftover file and changed settings let the checks after shutdown show that the
        // snapshot folder was emptied and the new values were saved.
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        test::program().path_Work = m_home.path() + "/chosen/";
        test::program().b_KeepRatio = true;
        // The QPointer turns null once the window is deleted, which shows that DestroyForms really
        // deleted the main window.
        QPointer<TMainWindow> main = windows.main.get();
        main->show();
        // Closing the main window ends the application: terminated() is already true before the
        // message loop runs.
        main->close();
        QVERIFY(!main->isVisible());
        QVERIFY(Application()->terminated());
        Application()->runMessageLoop(); // returns at once: the close ended it
        DestroyForms(windows);
        QVERIFY(!main);
        QVERIFY(!windows.main && !windows.profile && !windows.progress && !windows.about);
        // Shutdown calls the engine's stop and then uninit, after the init from start-up.
        QCOMPARE(readLines(m_log), (QStringList{"MyDll_Init", "Mydll_Stop", "MyDll_UnInit"}));
        QVERIFY(!QFile::exists(test::program().path_Snapshot + "thumb0.jpg"));
        QSettings stored(m_home.path() + "/config/Orvomp4/Orvomp4.ini", QSettings::IniFormat);
        QCOMPARE(stored.value("OutputFolder").toString(), m_home.path() + "/chosen/");
        QCOMPARE(stored.value("KeepRatio").toInt(), 1);
    }

    // The first start shows the PSP family; a family chosen afterwards is
    // stored at once (a crash keeps it) and is the one the next start shows,
    // in a main window of the same size.
    void theFamilyChosenLastComesBack() {
        ScriptedSeam seam;
        // With no stored settings and an empty family, the start falls back to the default family,
        // which is the first entry of the device list.
        QFile::remove(m_home.path() + "/config/Orvomp4/Orvomp4.ini");
        test::program().s_DeviceFamily.clear();
        programFolder("complete");
        ConverterWindows first;
        QVERIFY(StartConverter(test::program(), first));
        QCOMPARE(first.main->SelectedProfile().family, kFamilyPsp);
        QCOMPARE(first.main->ComboBox_Device->currentText(), QString("PSP"));
        QCOMPARE(first.main->ComboBox_Device->count(), kDeviceFamilyCount);

        // FamilyOfSection gives the combo index for a section name. activated is emitted by hand
        // because setCurrentIndex alone does not emit it, and the window reacts to activated.
        const int web = FamilyOfSection("web");
        first.main->ComboBox_Device->setCurrentIndex(web);
        emit first.main->ComboBox_Device->activated(web);
        QCOMPARE(first.main->SelectedProfile().family, web);
        // The family is already stored while the window is still open, before any shutdown save.
        QSettings stored(m_home.path() + "/config/Orvomp4/Orvomp4.ini", QSettings::IniFormat);
        QCOMPARE(stored.value("DeviceFamily").toString(), QString("web"));
        first.main->close();
        Application()->runMessageLoop();
        DestroyForms(first);

        test::program().s_DeviceFamily.clear(); // what a new process starts with
        programFolder("complete");
        ConverterWindows next;
        QVERIFY(StartConverter(test::program(), next));
        QCOMPARE(next.main->SelectedProfile().family, web);
        QCOMPARE(next.main->ComboBox_Device->currentIndex(), web);
        QCOMPARE(next.main->ComboBox_Device->currentText(), QString("Web"));
        // Restoring a different family does not change the main window's design size.
        QCOMPARE(next.main->size(), QSize(792, 566));
        next.main->close();
        Application()->runMessageLoop();
        DestroyForms(next);
    }

    void escapingErrorsReachTheReport_data() {
        QTest::addColumn<bool>("send");
        QTest::newRow("user sends") << true;
        QTest::newRow("user declines") << false;
    }
    void escapingErrorsReachTheReport() {
        QFETCH(bool, send);
        ScriptedSeam seam;
        programFolder("complete");
        ConverterWindows windows;
        QVERIFY(StartConverter(test::program(), windows));
        const int before = windows.main->snapshotNumber();
        // One queued answer is taken by the single confirmation box.
        seam.boxAnswers.enqueue(send ? BoxAnswer::Yes : BoxAnswer::No);
        Thrower thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // processEvents delivers the posted event, so the throw and the report both happen before
        // the checks below.
        QCoreApplication::processEvents();

        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].parent.data(), static_cast<QWidget *>(windows.main.get()));
        QCOMPARE(seam.boxes[0].kind, BoxKind::Confirmation);
        QCOMPARE(seam.boxes[0].buttons, BoxButtons::YesNo);
        QCOMPARE(seam.boxes[0].text,
                 QString("Orvo Video Converter has found an error.\nWould you be willing to send "
                         "this data to us?\nPlease click \"Yes\" to send this message to us, "
                         "thank you very much!"));
        // On Yes, the support mail link is opened with a body that carries the exception's message
        // and the version. On No, nothing is opened.
        const QStringList expected =
            send ? QStringList{"mailto:support@orvo.example?subject=Orvo Video Converter"
                               "&body=There are some errors : boom\n@ Version 2.0.0 Build on "
                               "20070315"}
                 : QStringList{};
        QCOMPARE(seam.links, expected);
        // The snapshot number rises by one whether or not the user sends the report.
        QCOMPARE(windows.main->snapshotNumber(), before + 1);
        DestroyForms(windows);
    }

    void splashTakesThePictureSizeAndCentres_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide, odd") << QSize(123, 45);
        QTest::newRow("tall") << QSize(64, 300);
    }
    // The picture is one red frame of the row's size made through ffmpeg's lavfi source. The
    // splash takes exactly that size, stays on top and is centred. After fading in its opacity is
    // 255, and after fading out it is 0. The odd 123×45 row tests the centring tolerance.
    void splashTakesThePictureSizeAndCentres() {
        QFETCH(QSize, size);
        InitPaths(test::program(), m_home.path() + "/splash-program");
        QVERIFY(QDir().mkpath(test::program().path_Skin));
        QVERIFY(!test::makeMedia(SplashPath(test::program().path_Skin),
                                 {"-f", "lavfi", "-i",
                                  QString("color=red:size=%1x%2,format=yuvj444p")
                                      .arg(size.width())
                                      .arg(size.height()),
                                  "-frames:v", "1"})
                     .isEmpty());
        TStartUp splash;
        FadeInSplash(&splash, test::program().path_Skin);
        QVERIFY(splash.shown());
        QVERIFY(splash.isVisible());
        QCOMPARE(splash.size(), size);
        QCOMPARE(splash.image()->picture().size(), size);
        QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(centredOnScreen(&splash));
        QCOMPARE(splash.opacity(), 255);
        FadeOutSplash(&splash);
        QCOMPARE(splash.opacity(), 0);
    }

    // Before any skin is applied the splash draws the captions the skin
    // lists for its picture (window StartUp, control the picture's file),
    // and no others.
    void splashDrawsItsOwnCaptions_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("its own") << "StartUp"
                                 << "startup.jpg" << true;
        QTest::newRow("a device picture's") << "Devices"
                                            << "startup.jpg" << false;
        QTest::newRow("another picture's") << "StartUp"
                                           << "psp.jpg" << false;
    }
    // One Captions.txt line holds, separated by tabs, the window, the control, a 160×40 box at
    // 20,30 and style fields that include white text. Pixels with green above 200 can only be
    // caption text on the red picture. Every row requires none outside the box; only the matching
    // row must have more than 100 inside.
    void splashDrawsItsOwnCaptions() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(bool, drawn);
        // Each row uses its own program folder, named by its data tag, so rows never share a skin
        // folder or a captions file.
        InitPaths(test::program(), m_home.path() + "/captioned-splash-" + QTest::currentDataTag());
        const QString skin = test::program().path_Skin;
        QVERIFY(QDir().mkpath(skin));
        QVERIFY(!test::makeMedia(SplashPath(skin),
                                 {"-f", "lavfi", "-i", "color=red:size=200x100,format=yuvj444p",
                                  "-frames:v", "1"})
                     .isEmpty());
        QFile captions(skin + "Captions.txt");
        QVERIFY(captions.open(QIODevice::WriteOnly));
        captions.write((window + '\t' + control +
                        "\t20 30 160 40\t30\tbold\thcenter vcenter\t#ffffff\t0\t-\tMM\n")
                           .toUtf8());
        captions.close();
        TStartUp splash;
        FadeInSplash(&splash, skin);
        QVERIFY(splash.shown());
        const QImage shown = splash.image()->picture().toImage();
        QCOMPARE(shown.size(), QSize(200, 100));
        const QRect box(20, 30, 160, 40);
        int inside = 0, outside = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGreen(shown.pixel(x, y)) > 200)
                    ++(box.contains(x, y) ? inside : outside);
        QCOMPARE(outside, 0);
        QVERIFY2(drawn ? inside > 100 : inside == 0, qPrintable(QString::number(inside)));
        FadeOutSplash(&splash);
    }

    // Rows cover a missing file, plain text and content that cannot be read as a picture. In each,
    // the splash stays hidden, and fading out still leaves opacity at 0.
    void noSplashWithoutAReadablePicture_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("this is no JPEG at all");
        QTest::newRow("JPEG header only") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 11);
    }
    void noSplashWithoutAReadablePicture() {
        QFETCH(QByteArray, content);
        InitPaths(test::program(), m_home.path() + "/nosplash-program");
        QVERIFY(QDir().mkpath(test::program().path_Skin));
        // The same program folder is reused across rows, so any earlier picture must be removed
        // first.
        QFile::remove(SplashPath(test::program().path_Skin));
        if (!content.isNull()) {
            QFile file(SplashPath(test::program().path_Skin));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        TStartUp splash;
        FadeInSplash(&splash, test::program().path_Skin);
        QVERIFY(!splash.shown());
        QVERIFY(!splash.isVisible());
        FadeOutSplash(&splash);
        QCOMPARE(splash.opacity(), 0);
    }

    // Without a skin file, the start fails with no box. Unreadable content or a missing key shows
    // one box with the skin error.
    void faultySkinEndsWithoutShowingTheMainWindow_data() {
        QTest::addColumn<QByteArray>("skinFile");
        QTest::addColumn<int>("boxes");
        QTest::newRow("no skin file") << QByteArray() << 0;
        QTest::newRow("random bytes") << QByteArray("\x13\x99[Main\x00Window]\n=,,\xff", 18) << 1;
        QTest::newRow("a key missing") << QByteArray("[MainWindow]\nTP_ImageList=Invisible\n") << 1;
    }
    void faultySkinEndsWithoutShowingTheMainWindow() {
        QFETCH(QByteArray, skinFile);
        QFETCH(int, boxes);
        ScriptedSeam seam;
        const QString folder = m_home.path() + "/broken-skin/";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + "Skin"));
        QVERIFY(QFile::copy(QString(ORVO_TEST_DIR) + "/engines/complete/libEncoder.so",
                            folder + "libEncoder.so"));
        if (!skinFile.isNull()) {
            QFile file(folder + "Skin/Skin.ini");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(skinFile);
        }
        InitPaths(test::program(), folder);
        ConverterWindows windows;
        // The failed start still leaves the application terminated and a hidden main window, so
        // the loop must run and DestroyForms is still needed.
        QVERIFY(!StartConverter(test::program(), windows));
        for (QWidget *window : QApplication::topLevelWidgets()) // the splash is gone all the same
            QVERIFY(!qobject_cast<TStartUp *>(window));
        QCOMPARE(seam.boxes.size(), boxes);
        if (boxes)
            QCOMPARE(
                seam.boxes[0].text,
                QString("Some Errors In Skin File.\nRe-install program may solve this problem!"));
        QVERIFY(Application()->terminated());
        QVERIFY(!windows.main->isVisible());
        Application()->runMessageLoop();
        DestroyForms(windows);
    }

    // Last: an incomplete engine ends the program for this process.
    void incompleteEngineShowsTheBoxAndEnds() {
        ScriptedSeam seam;
        programFolder("incomplete");
        ConverterWindows windows;
        // An engine that lacks a function makes the start fail with one error box. No engine call
        // is ever logged.
        QVERIFY(!StartConverter(test::program(), windows));
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        QCOMPARE(seam.boxes[0].text,
                 QString("Can not load Morphet function!\nPlease re-install this program!\nEXIT!"));
        QVERIFY(Application()->terminated());
        QVERIFY(!windows.main->isVisible());
        Application()->runMessageLoop();
        DestroyForms(windows);
        QVERIFY(readLines(m_log).isEmpty()); // not even at shutdown
    }
};

// A custom main is used so that an OrvoApplication exists before the test object. One application
// serves every test, and Application() and the windows all use it.
int main(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    Startup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
