// The main window: adding clips with the real engine and a test engine,
// the profile list, the commands, the help menu, dragging, the about window.
#include "core/catalogue.h"
#include "core/devicefamily.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/thumbnailcache.h"
#include "gui/application.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/imageitem.h"
#include "gui/controls/listpanel.h"
#include "gui/controls/timage.h"
#include "gui/errorreport.h"
#include "gui/skin/captions.h"
#include "gui/windows/aboutwindow.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/profilewindow.h"
#include "gui/windows/progresswindow.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

// Profile catalogue for the psp section. ProfileCount says 3 but Profile1 is absent, so
// profileList's first row expects only the first and third names before the add entry.
// DefaultIndex=1 lands on "third profile", the second entry shown.
const char kCatalogue[] = "[psp]\n"
                          "ProfileCount=3\n"
                          "Profile0=first profile\n"
                          "Profile2=third profile\n"
                          "DefaultIndex=1\n";

// Replaces the file's whole content with the given bytes. If the file cannot be opened, qFatal
// ends the whole run, since every later check would rest on that file.
void writeText(const QString &path, const QByteArray &text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

// Every entry of a combo box in display order, so a whole list can be checked with one QCOMPARE.
QStringList items(const QComboBox *box) {
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

// How many pixels of two pictures of one size differ inside a region and
// outside it.
struct Differing {
    int inside = 0;
    int outside = 0;
};

// Walks a's width and height and counts each unequal pixel on its side of the region, so b must be
// at least as large as a. For instance, two images differing in 150 pixels, 140 of them inside the
// region, give inside 140 and outside 10.
Differing differingPixels(const QImage &a, const QImage &b, const QRegion &region) {
    Differing differing;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++(region.contains(QPoint(x, y)) ? differing.inside : differing.outside);
    return differing;
}

} // namespace

// All test functions share one temporary folder for the run: the private home, the media made in
// initTestCase and the program folder each window is made from.
class MainWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Ends with a slash, so file names are appended directly.
    QString m_media;

    // A fresh program folder holding the real engine or the recording one.
    std::unique_ptr<TMainWindow> makeWindow(bool realEngine,
                                            const QByteArray &catalogue = kCatalogue) {
        // The recording engine's answers are steered by the ORVO_TEST_ENGINE_FORMAT and
        // ORVO_TEST_ENGINE_PICTURE variables, as refusalRules and
        // closeButtonEmptiesTheListBeforeClosing set them. The real engine probes the media
        // itself.
        const QString engine = realEngine
                                   ? test::builtEngine()
                                   : QString(ORVO_TEST_DIR) + "/engines/complete/libEncoder.so";
        const QString folder = test::makeProgramFolder(m_dir.path(), engine);
        // A null array, as the "no catalogue file" row passes, writes no Output.dll at all. Any
        // other array, even an empty one, is written. The returned folder ends with a separator,
        // which the appended file name needs.
        if (!catalogue.isNull())
            writeText(folder + "Output.dll", catalogue);
        auto window = std::make_unique<TMainWindow>(test::program());
        // Family 1 is the one whose section is psp in kCatalogue. profileList checks this index,
        // the .MP4 extension and the psp format against it.
        window->SelectFamily(1);
        return window;
    }

    // The files in the program's snapshot folder. Each adding test ends by requiring it to be
    // empty, so probing and thumbnails leave nothing there.
    QStringList snapshotFiles() const {
        return QDir(test::program().path_Snapshot).entryList(QDir::Files);
    }

private slots:
    // Makes every media file once for the whole run: four.avi (4 s, 320x240, MPEG-4 video with MP2
    // sound), six.mp4, two.mov without sound, tone.mp4 with sound only, and broken.avi, which is
    // 5000 bytes of no media at all.
    void initTestCase() {
        test::usePrivateHome(m_dir.path());
        m_media = m_dir.path() + "/media/";
        QDir().mkpath(m_media);
        QVERIFY(!test::makeClip(m_media + "four.avi", 4, 320, 240, true,
                                {"-c:v", "mpeg4", "-c:a", "mp2"})
                     .isEmpty());
        QVERIFY(!test::makeClip(m_media + "six.mp4", 6, 176, 144).isEmpty());
        QVERIFY(!test::makeClip(m_media + "two.mov", 2, 640, 480, false).isEmpty());
        QVERIFY(!test::makeMedia(m_media + "tone.mp4", {"-f", "lavfi", "-i", "sine=duration=2"})
                     .isEmpty());
        writeText(m_media + "broken.avi", QByteArray(5000, 'z'));
        // A real JPEG above 1 KiB and one cut below it for the test engine.
        QVERIFY(!test::makeMedia(m_media + "big.jpg", {"-f", "lavfi", "-i", "testsrc2=size=80x60",
                                                       "-frames:v", "1", "-q:v", "1"})
                     .isEmpty());
        QFile big(m_media + "big.jpg");
        QVERIFY(big.open(QIODevice::ReadOnly));
        QVERIFY(big.size() >= 1024);
        // small.jpg is big.jpg's first 1023 bytes, one under the 1 KiB the check above guarantees
        // for the full file. The two pictures therefore differ for the picture rule only in size.
        writeText(m_media + "small.jpg", big.readAll().left(1023));
        writeText(m_media + "junk.jpg", QByteArray(2048, '\x5a')); // big enough, no JPEG
    }

    // Runs after every test function, so an environment variable set by one row of refusalRules
    // never steers the engine of the next test.
    void cleanup() {
        qunsetenv("ORVO_TEST_ENGINE_FORMAT");
        qunsetenv("ORVO_TEST_ENGINE_PICTURE");
        // Each test's engine takes its own thumbnails, not the kept ones of
        // the test before.
        QDir(ThumbnailCacheFolder()).removeRecursively();
    }

    // A single chosen file is probed inside the command itself, so every check right after
    // AddFiles sees the finished clip. Its start and stop points span the whole 4 s.
    void oneFileIsProbedBeforeTheCommandReturns() {
        ScriptedSeam seam;
        auto w = makeWindow(true);
        seam.fileAnswers.enqueue({m_media + "four.avi"});
        w->AddFiles();
        // Exactly one file dialog was asked for, and it offered the media filter and multiple
        // selection.
        QCOMPARE(seam.fileRequests.size(), 1);
        QCOMPARE(seam.fileRequests[0].filter,
                 QString("Support Media File (*.mpg *.avi *.wmv *.asf *.divx *.xvid *.swf *.mov "
                         "*.vob *.mp4 *.3gp *.3g2);;All File (*.*) (*)"));
        QVERIFY(seam.fileRequests[0].multiple);
        QCOMPARE(w->TP_ImageList->ItemCount(), 1);
        const QModelIndex clip = w->clips().index(0);
        QCOMPARE(clip.data(ClipList::PathRole).toString(), m_media + "four.avi");
        QCOMPARE(clip.data(ClipList::DurationRole).toInt(), 4);
        const QList<int> media = clip.data(ClipList::MediaRole).value<QList<int>>();
        QCOMPARE(media.mid(0, 2), (QList<int>{320, 240}));
        QCOMPARE(clip.data(ClipList::VideoFormatRole).toString(), QString("mpeg4"));
        QCOMPARE(clip.data(ClipList::StartPointRole).toInt(), 0);
        QCOMPARE(clip.data(ClipList::StopPointRole).toInt(), 4);
        QCOMPARE(clip.data(ClipList::ThumbnailRole).value<QImage>().size(), QSize(80, 60));
        QVERIFY(w->TP_ImageList->Selected(0)); // the first clip of the list
        QVERIFY(snapshotFiles().isEmpty());
    }

    // Four files, one of them twice, go to the adding thread. adding() is true as soon as AddFiles
    // returns. A second AddFiles in that time opens no dialog, which fileRequests still holding
    // one entry proves.
    void severalFilesAreAddedInOrderOnTheThread() {
        ScriptedSeam seam;
        auto w = makeWindow(true);
        const QStringList chosen{m_media + "six.mp4", m_media + "four.avi", m_media + "two.mov",
                                 m_media + "six.mp4"};
        seam.fileAnswers.enqueue(chosen);
        w->AddFiles();
        QVERIFY(w->adding()); // already in force when the command returns
        w->AddFiles();        // refused while the thread runs: no dialog at all
        QCOMPARE(seam.fileRequests.size(), 1);
        // Waits up to 30 s for the thread. It then handles pending events, so additions still
        // queued reach the list before it is counted.
        QTRY_VERIFY_WITH_TIMEOUT(!w->adding(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(w->TP_ImageList->ItemCount(), 4); // the same file twice is two clips
        // Clips keep the order the dialog returned, the duplicate included, and each copy gets its
        // own id.
        for (int i = 0; i < chosen.size(); ++i)
            QCOMPARE(w->clips().at(i)->path, chosen[i]);
        QVERIFY(w->clips().at(0)->id != w->clips().at(3)->id);
        QVERIFY(snapshotFiles().isEmpty());
    }

    // Each add names the files it refused, all of them in one message.
    void filesThatAreNoClipsAreNamedOncePerAdd() {
        ScriptedSeam seam;
        auto w = makeWindow(true);
        writeText(m_media + "empty.mp4", QByteArray());
        writeText(m_media + "notes.mp4", "these are notes, not a clip\n");
        const QString missing = m_dir.path() + "/missing.avi";
        // The message is this head followed by one line per refused file. Each line names the file
        // without its folder and then gives the reason. The lines are joined with newlines and the
        // last has none.
        const QString head = "These files could not be added:\n";
        const QString notAClip = ": not a video the converter can read";

        // tone.mp4 has sound but no picture, so it is refused as no video, in an error box of its
        // own.
        seam.fileAnswers.enqueue({m_media + "tone.mp4"});
        w->AddFiles();
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        QCOMPARE(seam.boxes[0].text, head + "tone.mp4" + notAClip);

        // An empty file gets the same reason as a file that has no video.
        seam.fileAnswers.enqueue({m_media + "empty.mp4"});
        w->AddFiles();
        QCOMPARE(seam.boxes.size(), 2);
        QCOMPARE(seam.boxes[1].text, head + "empty.mp4" + notAClip);

        // One add mixes refused files, a good clip, a missing path and the media folder itself.
        // The thread reports every refusal in one box, in the order given, and missing.avi gets
        // the unreadable reason instead.
        seam.fileAnswers.enqueue({m_media + "tone.mp4", m_media + "broken.avi", m_media + "two.mov",
                                  missing, m_media + "empty.mp4", m_media + "notes.mp4",
                                  m_dir.path() + "/media"});
        w->AddFiles();
        QTRY_VERIFY_WITH_TIMEOUT(!w->adding(), 30000);
        // The box can arrive after adding() turns false, so its count is retried.
        QTRY_COMPARE(seam.boxes.size(), 3);
        // A folder is no file to refuse: its clips join the list, its other
        // files are passed over without a word.
        QCOMPARE(seam.boxes[2].text, head + "tone.mp4" + notAClip + "\nbroken.avi" + notAClip +
                                         "\nmissing.avi: the file cannot be read\nempty.mp4" +
                                         notAClip + "\nnotes.mp4" + notAClip);
        QStringList added;
        for (int i = 0; i < w->clips().count(); ++i)
            added << w->clips().at(i)->path;
        // The earlier adds were all refused, so the list starts empty here. two.mov, the only good
        // file named directly, is its first clip, ahead of those found in the folder.
        QCOMPARE(added.first(), m_media + "two.mov");
        for (const char *notAClipInTheFolder : {"broken.avi", "empty.mp4", "notes.mp4", "tone.mp4"})
            QVERIFY(!added.contains(m_media + notAClipInTheFolder));
        // Only video extensions are compared, which leaves out whatever the folder's pictures
        // gave. two.mov appears twice, once named directly and once from the folder.
        QCOMPARE(added.filter(QRegularExpression("\\.(avi|mp4|mov)$")),
                 (QStringList{m_media + "two.mov", m_media + "four.avi", m_media + "six.mp4",
                              m_media + "two.mov"}));
        // The count before a clean add, so the add can be shown to grow the list by exactly its
        // two files.
        const int before = w->TP_ImageList->ItemCount();

        // An add of good files only says nothing.
        seam.fileAnswers.enqueue({m_media + "two.mov", m_media + "six.mp4"});
        w->AddFiles();
        QTRY_VERIFY_WITH_TIMEOUT(!w->adding(), 30000);
        QTRY_COMPARE(w->TP_ImageList->ItemCount(), before + 2);
        // A short wait gives a late message time to arrive before the box count is checked, still
        // at three.
        QTest::qWait(50);
        QCOMPARE(seam.boxes.size(), 3);
        QVERIFY(snapshotFiles().isEmpty());
    }

    // Rows for the recording engine: the format name it reports and the picture it gives. Refused
    // are any format with rv in it, in either case, the two unknown spellings, a picture under 1
    // KiB, no picture, and one that does not decode. Only mpeg4 with big.jpg passes.
    void refusalRules_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("added");
        QTest::newRow("RealVideo upper case") << "RV40"
                                              << "big.jpg" << false;
        QTest::newRow("rv inside the name") << "xrvx"
                                            << "big.jpg" << false;
        QTest::newRow("unknown") << "Unknown"
                                 << "big.jpg" << false;
        QTest::newRow("UNKNOW") << "UNKNOW"
                                << "big.jpg" << false;
        QTest::newRow("picture under 1 KiB") << "mpeg4"
                                             << "small.jpg" << false;
        QTest::newRow("no picture") << "mpeg4"
                                    << "" << false;
        QTest::newRow("picture that does not decode") << "mpeg4"
                                                      << "junk.jpg" << false;
        QTest::newRow("accepted") << "mpeg4"
                                  << "big.jpg" << true;
    }
    void refusalRules() {
        QFETCH(QString, format);
        QFETCH(QString, picture);
        QFETCH(bool, added);
        qputenv("ORVO_TEST_ENGINE_FORMAT", format.toUtf8());
        // An empty picture leaves the variable unset; cleanup already cleared any earlier value.
        if (!picture.isEmpty())
            qputenv("ORVO_TEST_ENGINE_PICTURE", (m_media + picture).toUtf8());
        ScriptedSeam seam;
        auto w = makeWindow(false);
        seam.fileAnswers.enqueue({m_media + "four.avi"});
        w->AddFiles();
        // A single file is handled before AddFiles returns. An accepted clip adds one entry and no
        // box; a refused one adds no entry and one box.
        QCOMPARE(w->TP_ImageList->ItemCount(), added ? 1 : 0);
        QCOMPARE(seam.boxes.size(), added ? 0 : 1);
        QVERIFY(snapshotFiles().isEmpty());
    }

    void closingDuringAMultiFileAddStopsCleanly() {
        ScriptedSeam seam;
        auto w = makeWindow(true);
        // Thirty copies of one clip keep the adding thread busy. The 50 ms wait lets it start
        // before the window is destroyed under it.
        QStringList many;
        for (int i = 0; i < 30; ++i)
            many << m_media + "six.mp4";
        seam.fileAnswers.enqueue(many);
        w->AddFiles();
        QVERIFY(w->adding());
        QTest::qWait(50);
        w.reset(); // must neither hang nor touch the destroyed window
        QCoreApplication::processEvents();
        QVERIFY(snapshotFiles().isEmpty());
        // A stopped add counts as no refusal, so no box appears.
        QVERIFY(seam.boxes.isEmpty());
    }

    // A probe in progress ends with the window: here one of a source that
    // never gives data, which would otherwise hold the close for its limit.
    void closingInterruptsAProbeInProgress() {
        ScriptedSeam seam;
        auto w = makeWindow(true);
        // A FIFO named like an mp4 file; its probe waits for data that never comes.
        const QString pipe = m_dir.path() + "/waiting.mp4";
        QCOMPARE(mkfifo(qPrintable(pipe), 0600), 0);
        // On Linux, opening the FIFO read-write does not block, and it keeps a writer end open.
        // The probe's reads therefore wait instead of seeing end of file.
        const int writer = ::open(qPrintable(pipe), O_RDWR); // never writes
        QVERIFY(writer >= 0);
        seam.fileAnswers.enqueue({m_media + "two.mov", pipe, m_media + "six.mp4"});
        w->AddFiles();
        // two.mov, first in the list, is added before the FIFO's probe begins.
        QTRY_COMPARE_WITH_TIMEOUT(w->TP_ImageList->ItemCount(), 1, 30000);
        QTest::qWait(200); // the thread is in the pipe's probe now
        QVERIFY(w->adding());
        QElapsedTimer clock;
        clock.start();
        w.reset();
        // Only the destruction is timed. The writer end is closed afterwards, so it cannot end the
        // probe any earlier.
        const qint64 took = clock.elapsed();
        ::close(writer);
        // Well inside the source's idle limit of 5 s, which an uninterrupted
        // probe would wait out; the time itself is a benchmark's to judge on
        // a quiet machine, not a test's on a loaded one.
        QVERIFY2(took < 2000, qPrintable(QString("%1 ms").arg(took)));
        // Handles events the destruction left queued. An interrupted probe must not produce a
        // refusal box.
        QCoreApplication::processEvents();
        QVERIFY(seam.boxes.isEmpty());
        QVERIFY(snapshotFiles().isEmpty());
    }

    // Rows showing the catalogue rules. Section and key names match in any case. DefaultIndex
    // counts entries of the shown list, with the add entry last. An index equal to the profile
    // count therefore selects the add entry, and a larger one selects nothing (-1). A missing
    // section or file leaves only the add entry, selected.
    void profileList_data() {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("selected");
        const QString add = "Add my profile...";
        QTest::newRow("missing entry skipped")
            << QByteArray(kCatalogue) << QStringList{"first profile", "third profile", add} << 1;
        QTest::newRow("default index equal to the count")
            << QByteArray("[PSP]\nprofilecount=2\nProfile0=a\nProfile1=b\nDefaultIndex=2\n")
            << QStringList{"a", "b", add} << 2;
        QTest::newRow("default index beyond the list")
            << QByteArray("[psp]\nProfileCount=1\nProfile0=a\nDefaultIndex=5\n")
            << QStringList{"a", add} << -1;
        QTest::newRow("no section")
            << QByteArray("[3gp]\nProfileCount=1\nProfile0=a\n") << QStringList{add} << 0;
        QTest::newRow("no catalogue file") << QByteArray() << QStringList{add} << 0;
    }
    void profileList() {
        QFETCH(QByteArray, catalogue);
        QFETCH(QStringList, expected);
        QFETCH(int, selected);
        auto w = makeWindow(false, catalogue);
        QCOMPARE(items(w->ComboBox_OutputSetting), expected);
        QCOMPARE(w->ComboBox_OutputSetting->currentIndex(), selected);
        // What the run is given: the family's extension and container.
        const OutputProfile profile = w->SelectedProfile();
        QCOMPARE(profile.extension(), QString(".MP4"));
        QCOMPARE(profile.format(), QString("psp"));
        QCOMPARE(profile.family, 1);
        QCOMPARE(w->ComboBox_Device->currentIndex(), 1);
    }

    // Each family shows its own device picture from the skin, its captions
    // drawn in and the rest of it as the file has it, and lists the profiles
    // of its own section.
    void devicePictureAndProfilesFollowTheFamily() {
        // Uses the catalogue from the source tree instead of kCatalogue, so every family has real
        // profiles to list.
        const QString engine = QString(ORVO_TEST_DIR) + "/engines/complete/libEncoder.so";
        const QString folder = test::makeProgramFolder(m_dir.path(), engine, true);
        QVERIFY(QFile::copy(QString(ORVO_SOURCE_DIR) + "/data/Output.dll", folder + "Output.dll"));
        TMainWindow w(test::program());
        // For each family, the pixmap on show must equal the skin file outside the caption boxes.
        // Inside them it must differ in more than 100 pixels, which proves the captions were drawn
        // over it.
        for (int family = 0; family < kDeviceFamilyCount; ++family) {
            const DeviceFamily *device = DeviceFamilyAt(family);
            w.SelectFamily(family);
            QCOMPARE(w.SelectedProfile().family, family);
            QCOMPARE(w.ComboBox_Device->currentIndex(), family);
            QCOMPARE(w.ComboBox_Device->currentText(), device->label);
            const QPixmap &shown = w.Img_VideoPic->picture();
            QVERIFY2(!shown.isNull(), qPrintable(device->picture));
            const QImage file = LoadPictureFile(folder + "Skin/" + device->picture)
                                    .convertToFormat(QImage::Format_RGB32);
            const QImage image = shown.toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(image.size(), file.size());
            // The union of this picture's captions. Each box is grown by 2 pixels on every side,
            // so text edges just past a box still count as inside.
            QRegion captioned;
            for (const SkinCaption &caption :
                 CaptionsOf(ReadCaptions(folder + "Skin/"), kDevicePictures, device->picture))
                captioned += caption.box.adjusted(-2, -2, 2, 2);
            QVERIFY2(!captioned.isEmpty(), qPrintable(device->picture + " has no caption"));
            const Differing differing = differingPixels(image, file, captioned);
            QCOMPARE(differing.outside, 0);
            QVERIFY2(
                differing.inside > 100,
                qPrintable(
                    QString("%1: %2 pixels drawn").arg(device->picture).arg(differing.inside)));
            // The combo box lists the section's entries followed by the add entry, which the
            // comparison drops.
            const QStringList listed = items(w.ComboBox_OutputSetting);
            QCOMPARE(listed.mid(0, listed.size() - 1),
                     ProfileCatalogue(test::program()).readEntries(device->section, "Profile"));
        }
        // Switching through every family never resized the window.
        QCOMPARE(w.size(), QSize(792, 566));
    }

    // With the add entry selected, the conversion stops at an information box and no progress
    // window opens.
    void convertIsRefusedWithAddMyProfile() {
        ScriptedSeam seam;
        auto w = makeWindow(false);
        w->ComboBox_OutputSetting->setCurrentIndex(w->ComboBox_OutputSetting->count() - 1);
        w->ConvertCommand();
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Information);
        QCOMPARE(seam.boxes[0].text, QString("Please select a Output Porfiles!"));
        QVERIFY(seam.modalWindows.isEmpty());
    }

    void convertResetsAndShowsTheProgressWindowModally() {
        ScriptedSeam seam;
        auto w = makeWindow(false);
        TProgressWindow progress(test::program(), w->queue());
        // SetWindows takes the progress window first; the other tests pass the profile editor
        // second and the about window third.
        w->SetWindows({&progress});
        progress.SetProgress(70, 2, 3); // whatever a previous run left
        w->ComboBox_OutputSetting->setCurrentIndex(0);
        w->ConvertCommand();
        QVERIFY(seam.boxes.isEmpty());
        QCOMPARE(seam.modalWindows.size(), 1);
        QCOMPARE(seam.modalWindows[0].data(), static_cast<QWidget *>(&progress));
        QCOMPARE(progress.Label_TP->text(), QString("0")); // reset for the empty list
    }

    // Both the button and the program setting start unchecked, so each toggle must flip both
    // together.
    void keepRatioToggleFlipsTheSetting() {
        auto w = makeWindow(false);
        test::program().b_KeepRatio = false;
        w->TB_AS_Keep->SetChecked(false);
        w->KeepRatioToggle();
        QVERIFY(w->TB_AS_Keep->Checked());
        QVERIFY(test::program().b_KeepRatio);
        w->KeepRatioToggle();
        QVERIFY(!w->TB_AS_Keep->Checked());
        QVERIFY(!test::program().b_KeepRatio);
    }

    void addMyProfileWithoutSavingSelectsTheLastProfile() {
        ScriptedSeam seam;
        auto w = makeWindow(false);
        TProfileWindow editor(test::program());
        w->SetWindows({nullptr, &editor});
        // Choosing the add entry opens the editor modally. The seam returns from it with nothing
        // saved, so the selection moves to the entry before the add one, index 1 with kCatalogue.
        const int last = w->ComboBox_OutputSetting->count() - 1;
        w->ComboBox_OutputSetting->setCurrentIndex(last);
        w->ComboBox_OutputSettingChange();
        QCOMPARE(seam.modalWindows.size(), 1);
        QCOMPARE(seam.modalWindows[0].data(), static_cast<QWidget *>(&editor));
        QCOMPARE(w->ComboBox_OutputSetting->currentIndex(), last - 1);
    }

    void helpMenuIsBuiltOnceAndDispatchesByName() {
        ScriptedSeam seam;
        auto w = makeWindow(false);
        // HelpMenu builds the menu on its first call only; the second call keeps the same object.
        w->HelpMenu();
        QMenu *menu = w->helpMenu();
        QVERIFY(menu);
        w->HelpMenu();
        QCOMPARE(w->helpMenu(), menu);
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions[0]->text(), QString("Home Page"));
        QCOMPARE(actions[0]->objectName(), QString("Home"));
        QCOMPARE(actions[1]->text(), QString("Contact us"));
        QCOMPARE(actions[1]->objectName(), QString("Contact"));
        QVERIFY(actions[2]->isSeparator());
        QCOMPARE(actions[3]->text(), QString("About"));
        menu->hide();

        // Actions are told apart by object name. Home and Contact open links, which the seam
        // records in order. A name matching no action, here Nothing, records none.
        actions[0]->trigger();
        actions[1]->trigger();
        w->MenuCommand("Nothing");
        QCOMPARE(seam.links, (QStringList{"https://www.orvo.example/",
                                          "mailto:support@orvo.example?subject=Orvo Video "
                                          "Converter"}));
    }

    // Made with the main window as its owner, the about window is skinned
    // at its first showing only and goes with its owner.
    void aboutWindowIsSkinnedOnce() {
        ScriptedSeam seam;
        auto w = makeWindow(false);
        // The about window needs the program's real skin, linked into the test's program folder.
        QVERIFY(QFile::link(QString(ORVO_PROGRAM_DIR) + "/Skin",
                            test::program().path_Program + "Skin"));
        test::program().g_s_Version = "9.8.7 test build";
        // QPointer turns null when the window is deleted. The last check uses this to show that
        // its owner took it along.
        QPointer<TAboutWindow> first = new TAboutWindow(w.get(), test::program());
        w->SetWindows({nullptr, nullptr, first});
        w->MenuCommand("About");
        QCOMPARE(seam.modalWindows.size(), 1);
        QCOMPARE(seam.modalWindows[0].data(), static_cast<QWidget *>(first));
        QCOMPARE(first->Label2->text(), QString("9.8.7 test build"));
        QCOMPARE(first->Label5->text(), QString("Orvo PSP Converter 2.0"));
        QCOMPARE(first->size(), QSize(392, 216));
        // Skinned at its first showing: the buttons took their places and pictures.
        QVERIFY(first->TB_Close->isVisible());
        QVERIFY(!first->TB_Home->CurrentImage().isNull());
        first->hide();
        first->TB_Home->move(1, 1); // a second skinning would put it back
        w->MenuCommand("About");
        QCOMPARE(seam.modalWindows.size(), 2);
        QCOMPARE(seam.modalWindows[1].data(), static_cast<QWidget *>(first));
        QCOMPARE(first->TB_Home->pos(), QPoint(1, 1));
        QVERIFY(seam.boxes.isEmpty());

        // Only its own surface starts a drag; its buttons do not.
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QTest::mousePress(first->TB_Close, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!first->isDragging());
        QTest::mouseRelease(first->TB_Close, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mousePress(first, Qt::LeftButton, {}, QPoint(200, 200));
        QVERIFY(first->isDragging());
        QTest::mouseRelease(first, Qt::RightButton, {}, QPoint(200, 200));
        QVERIFY(first->isDragging()); // only the left button ends it
        QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(200, 200));
        QVERIFY(!first->isDragging());
        // Destroying the main window deletes the about window it owns.
        w.reset();
        QVERIFY(!first);
    }

    // Commands whose window was not handed over show nothing.
    void commandsWithoutTheirWindows() {
        // No SetWindows call here, so the progress, about and profile windows are all absent. Even
        // a convert with a real profile shows no box.
        ScriptedSeam seam;
        auto w = makeWindow(false);
        w->ComboBox_OutputSetting->setCurrentIndex(0);
        w->ConvertCommand();
        w->MenuCommand("About");
        w->EditProfile();
        QVERIFY(seam.modalWindows.isEmpty());
        QVERIFY(seam.boxes.isEmpty());
    }

    // A left press starts a drag and a right press ends it. A move with the left button still held
    // afterwards leaves the window where it was.
    void rightPressEndsADrag() {
        auto w = makeWindow(false);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QPoint start = w->pos();
        QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(w->isDragging());
        QTest::mousePress(w.get(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(!w->isDragging());
        // A move event built by hand: no button changes and the left one is reported as held, as
        // during a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), w->mapToGlobal(QPointF(40, 40)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &move);
        QCOMPARE(w->pos(), start);
    }

    void closeButtonEmptiesTheListBeforeClosing() {
        // With a picture over 1 KiB the recording engine accepts the clip, so each single-file add
        // below gives one.
        qputenv("ORVO_TEST_ENGINE_PICTURE", (m_media + "big.jpg").toUtf8());
        ScriptedSeam seam;
        auto w = makeWindow(false);
        for (int i = 0; i < 2; ++i) {
            seam.fileAnswers.enqueue({m_media + "four.avi"});
            w->AddFiles();
        }
        QCOMPARE(w->TP_ImageList->ItemCount(), 2);
        w->show();
        int countAtClose = -1;
        // Watch records the list's size the moment the Close event reaches the window, then lets
        // the event through. The count therefore shows the state at the close itself.
        struct Watch : QObject {
            TMainWindow *window;
            int *count;
            bool eventFilter(QObject *, QEvent *event) override {
                if (event->type() == QEvent::Close)
                    *count = window->TP_ImageList->ItemCount();
                return false;
            }
        } watch;
        watch.window = w.get();
        watch.count = &countAtClose;
        w->installEventFilter(&watch);
        emit w->TB_Close->clicked();
        QCOMPARE(countAtClose, 0);
        QVERIFY(!w->isVisible());
        Application()->runMessageLoop(); // the close asked the program to end
    }
};

// The application object must exist before any widget, so it is made before the test object runs.
int main(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
