// Profiles made and changed in the editor through the real main window, and
// converted by the real engine: the list shows and selects them, and the
// output has the chosen frame size, frame rate and sample rate.
#include "core/catalogue.h"
#include "gui/application.h"
#include "gui/windows/profilewindow.h"
#include "runfixture.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

// Passed to makeProgramFolder on every makeWindows call, so all windows of all tests convert with
// this one engine.
const QString kEngine = test::builtEngine();

// Compared verbatim with the main window's list items, so every character, including the spacing
// round the colon and the "khps" unit, must be what the catalogue holds as Profile0.
const QString kNormal = "PSP Normal : Video: 320x240, 500 kbps, 29.97 fps, Audio: 96 kbps, 48 "
                        "khps, 2 Channels Stereo";
// The second listed profile; two tests build its rewritten text by replacing "300 kbps" with "350
// kbps", so that substring has to stay in it.
const QString kSmall = "PSP Small : Video: 320x240, 300 kbps, 15 fps, Audio: 64 kbps, 32 "
                       "khps, 2 Channels Stereo";

// The two profiles as Profile0 and Profile1.
QByteArray twoProfiles() {
    // Each entry ends in a newline, so the keys catalogue() appends after it start on lines of
    // their own.
    return "ProfileCount=2\nProfile0=" + kNormal.toUtf8() + "\nProfile1=" + kSmall.toUtf8() + "\n";
}

// Profiles and the choices; withSizes false leaves out the resolutions.
QByteArray catalogue(bool withSizes, const QByteArray &profiles) {
    // The section is always psp, the one family 1 reads in makeWindows; DefaultIndex=0 makes
    // kNormal the entry the list falls back to.
    QByteArray text = "[psp]\n" + profiles + "DefaultIndex=0\n";
    // Without these keys the editor offers no frame size, which
    // profileWithoutFrameSizeIsNotConverted relies on.
    if (withSizes)
        text += "ResolutionCount=2\nResolution0=320x240\nResolution1=176x144\n";
    // The index keys preselect 29.97 fps, 128 kbps and 48 khps, and with DefaultBitRate they fill
    // an untouched new profile, e.g. "Sizeless : Video: , 400 kbps, 29.97 fps, Audio: 128 kbps, 48
    // khps, 2 Channels Stereo".
    text += "VideoFrameRateCount=2\nVideoFrameRate0=15\nVideoFrameRate1=29.97\n"
            "VideoFrameRateIndex=1\n"
            "AudioQualityCount=2\nAudioQuality0=64\nAudioQuality1=128\nAudioQualityIndex=1\n"
            "AudioFrameRateCount=2\nAudioFrameRate0=32\nAudioFrameRate1=48\n"
            "AudioFrameRateIndex=1\n"
            "DefaultName=My PSP\nDefaultBitRate=400\n";
    return text;
}

// Item texts in list order, so comparing with a QStringList checks order, and where "Add my
// profile..." sits, as well as content.
QStringList items(const QComboBox *box) {
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

// findText matches exactly and with case by default; a missing item fails the test with the text
// as message, but the return only leaves pick, so the calling lambda goes on.
void pick(QComboBox *box, const QString &text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// The windows start-up makes, in its order, on a program folder of their own.
struct Windows {
    // Declared first, so destroyed last: the progress window is built on this window's queue, and
    // SetWindows hands both other windows to it.
    std::unique_ptr<TMainWindow> main;
    std::unique_ptr<TProfileWindow> profile;
    std::unique_ptr<TProgressWindow> progress; // destroyed first
};

} // namespace

// Each test builds its own Windows; the shared temporary folder holds the private home, the clip
// and the program folder that every makeWindows call makes again.
class ProfileRoundTrip : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Made once in initTestCase and added to the list by each conversion.
    QString m_clip;
    // Output folder of the latest makeWindows call, ending in '/' so file names can be appended.
    QString m_out;

    Windows makeWindows(bool withSizes, const QByteArray &profiles = twoProfiles()) {
        // Counts calls over the whole run, giving out1/, out2/ and so on, so a check for an empty
        // output folder never sees another test's file.
        static int serial = 0;
        test::makeProgramFolder(m_dir.path(), kEngine);
        QFile file(test::program().path_Config + kCatalogueName);
        // qFatal ends the whole run, as no test here means anything without the catalogue text it
        // asked for.
        if (!file.open(QIODevice::WriteOnly) || file.write(catalogue(withSizes, profiles)) < 0)
            qFatal("cannot write the catalogue");
        file.close();
        m_out = m_dir.path() + QString("/out%1/").arg(++serial);
        Windows w;
        w.main = std::make_unique<TMainWindow>(test::program());
        w.profile = std::make_unique<TProfileWindow>(test::program());
        // Takes main's queue, so it can only be made after main.
        w.progress = std::make_unique<TProgressWindow>(test::program(), w.main->queue());
        ConnectRun(*w.progress, *w.main);
        w.main->SetWindows({w.progress.get(), w.profile.get()});
        // Family 1 reads section psp, the only section the catalogue has, so the list shows its
        // profiles.
        w.main->SelectFamily(1);
        w.main->TB_AS_Keep->SetChecked(false);
        // Set once the windows exist; the tests look here for clip.MP4, or for no file at all.
        test::program().path_Work = m_out;
        return w;
    }

    // Chooses "Add my profile..." as a user does.
    static void chooseAddMyProfile(TMainWindow &main) {
        QComboBox *box = main.ComboBox_OutputSetting;
        const int last = box->count() - 1;
        box->setCurrentIndex(last);
        // setCurrentIndex never sends activated, which Qt emits only for a user's choice, so it is
        // emitted by hand to reach the window's handling.
        emit box->activated(last);
    }

    // Adds the clip through the open dialog and converts the list.
    void addClipAndConvert(ScriptedSeam &seam, Windows &w) {
        // The next open dialog answers with the clip, so AddFiles adds it without a real dialog.
        seam.fileAnswers.enqueue({m_clip});
        w.main->AddFiles();
        QTRY_COMPARE(w.main->TP_ImageList->ItemCount(), 1);
        // Replaces any earlier hook; w is captured by reference, so the caller's Windows must
        // outlive the conversion.
        seam.onShowModal = [&](QWidget *window) {
            if (window == w.progress.get())
                emit w.progress->TB_Start->clicked();
        };
        // Callers check converting() right after this returns, to tell a started run from a
        // refused one.
        w.main->ConvertCommand();
    }

private slots:
    void initTestCase() {
        ORVO_SKIP_WITHOUT_ENGINE();
        test::usePrivateHome(m_dir.path());
        m_clip = m_dir.path() + "/clip.avi";
        // The clip is 320x240, so the 176x144 checked later comes from the profile; an empty
        // result from makeClip fails the set.
        QVERIFY(
            !test::makeClip(m_clip, 3, 320, 240, true, {"-c:v", "mpeg4", "-c:a", "mp2"}).isEmpty());
    }

    void addedProfileIsSelectedAndConverts() {
        ScriptedSeam seam;
        Windows w = makeWindows(true);
        TProfileWindow &editor = *w.profile;
        seam.onShowModal = [&](QWidget *window) {
            // Only the editor may be shown modally here, and its name is editable because the
            // profile is new.
            QCOMPARE(window, &editor);
            QVERIFY(!editor.Edit_Name->isReadOnly());
            editor.Edit_Name->setText("Trip");
            pick(editor.ComboBox_VideoResolution, "176x144");
            editor.Edit_VideoBitRate->setText("250");
            pick(editor.ComboBox_VideoFramerate, "15");
            pick(editor.ComboBox_AudioBitRate, "64");
            pick(editor.ComboBox_AudioFrameRate, "32");
            pick(editor.ComboBox_AudioChannel, "1 Channel Mono");
            emit editor.TB_Ok->clicked();
        };
        chooseAddMyProfile(*w.main);

        // The choices in stored order: name, " : Video: ", size, bit rate, fps, then audio kbps,
        // sample rate in khps and the channel item.
        const QString trip =
            "Trip : Video: 176x144, 250 kbps, 15 fps, Audio: 64 kbps, 32 khps, 1 Channel Mono";
        QComboBox *box = w.main->ComboBox_OutputSetting;
        // The new profile goes after the stored ones and before "Add my profile...", which stays
        // last.
        QCOMPARE(items(box), (QStringList{kNormal, kSmall, trip, "Add my profile..."}));
        QCOMPARE(box->currentText(), trip);

        addClipAndConvert(seam, w);
        // True at once shows the run started; the wait then allows 180000 ms, three minutes, for
        // it to end.
        QVERIFY(w.main->queue().converting());
        QTRY_VERIFY_WITH_TIMEOUT(!w.main->queue().converting(), 180000);
        // Any box shown during the run fails the test, with the first box's text as message.
        QVERIFY2(seam.boxes.isEmpty(), qPrintable(seam.boxes.value(0).text));

        const QString output = m_out + "clip.MP4";
        QVERIFY(QFile::exists(output));
        const QJsonObject json = QJsonDocument::fromJson(test::probeJson(output)).object();
        bool video = false;
        bool audio = false;
        for (const QJsonValue &stream : json["streams"].toArray()) {
            if (stream["codec_type"].toString() == "video") {
                video = true;
                QCOMPARE(stream["width"].toInt(), 176);
                QCOMPARE(stream["height"].toInt(), 144);
                // The frame rate comes as a fraction, so 15 fps reads "15/1"; the sample rate is a
                // string in Hz, 32 khps giving "32000".
                QCOMPARE(stream["avg_frame_rate"].toString(), QString("15/1"));
            } else if (stream["codec_type"].toString() == "audio") {
                audio = true;
                QCOMPARE(stream["sample_rate"].toString(), QString("32000"));
                QCOMPARE(stream["channels"].toInt(), 1);
            }
        }
        // Both flags guard against an output lacking a stream, where the loop would check nothing.
        QVERIFY(video && audio);
    }

    void editedProfileIsRewritten() {
        ScriptedSeam seam;
        Windows w = makeWindows(true);
        TProfileWindow &editor = *w.profile;
        QComboBox *box = w.main->ComboBox_OutputSetting;
        // Index 1 is kSmall, the second stored profile.
        box->setCurrentIndex(1);
        seam.onShowModal = [&](QWidget *) {
            QVERIFY(editor.Edit_Name->isReadOnly());
            QCOMPARE(editor.Edit_Name->text(), QString("PSP Small"));
            editor.Edit_VideoBitRate->setText("350");
            emit editor.TB_Ok->clicked();
        };
        w.main->EditProfile();

        QString changed = kSmall;
        changed.replace("300 kbps", "350 kbps");
        QCOMPARE(items(box), (QStringList{kNormal, changed, "Add my profile..."}));
        // The rewrite does not keep the selection: the list goes back to DefaultIndex=0.
        QCOMPARE(box->currentIndex(), 0); // the section's default again
    }

    // With an absent and a "NoData" entry before it, the second listed
    // profile is Profile3: the editor shows and rewrites that one, and no
    // other entry changes.
    void theEditorEditsTheEntryItShows() {
        ScriptedSeam seam;
        // Profile2 is missing and Profile1 is "NoData", so the list skips both and its second item
        // is Profile3.
        const QByteArray profiles = "ProfileCount=4\nProfile0=" + kNormal.toUtf8() +
                                    "\nProfile1=NoData\nProfile3=" + kSmall.toUtf8() + "\n";
        Windows w = makeWindows(true, profiles);
        TProfileWindow &editor = *w.profile;
        QComboBox *box = w.main->ComboBox_OutputSetting;
        QCOMPARE(items(box), (QStringList{kNormal, kSmall, "Add my profile..."}));
        box->setCurrentIndex(1);
        seam.onShowModal = [&](QWidget *) {
            QCOMPARE(editor.Edit_Name->text(), QString("PSP Small"));
            editor.Edit_VideoBitRate->setText("350");
            emit editor.TB_Ok->clicked();
        };
        w.main->EditProfile();
        QString changed = kSmall;
        changed.replace("300 kbps", "350 kbps");
        QCOMPARE(items(box), (QStringList{kNormal, changed, "Add my profile..."}));
        const ProfileCatalogue stored(test::program());
        QCOMPARE(stored.readText("psp", "Profile0", ""), kNormal);
        QCOMPARE(stored.readText("psp", "Profile1", ""), QString("NoData"));
        // The "absent" fallback shows that no Profile2 key was written.
        QCOMPARE(stored.readText("psp", "Profile2", "absent"), QString("absent"));
        QCOMPARE(stored.readText("psp", "Profile3", ""), changed);
        QCOMPARE(stored.readInteger("psp", "ProfileCount", 0), 4);

        // Edit with "Add my profile..." shown makes a new profile.
        box->setCurrentIndex(2);
        seam.onShowModal = [&](QWidget *) {
            QVERIFY(!editor.Edit_Name->isReadOnly());
            editor.Edit_Name->setText("Added");
            emit editor.TB_Ok->clicked();
        };
        w.main->EditProfile();
        QCOMPARE(stored.readText("psp", "Profile3", ""), changed);
        // Numbered from the old ProfileCount, 4, not put in the free Profile2 slot.
        QVERIFY(stored.readText("psp", "Profile4", "").startsWith("Added : "));
        QCOMPARE(stored.readInteger("psp", "ProfileCount", 0), 5);
    }

    // A catalogue that cannot be written: the user is told, and the list
    // keeps its profiles.
    void refusedProfileLeavesTheList() {
        ScriptedSeam seam;
        Windows w = makeWindows(true);
        TProfileWindow &editor = *w.profile;
        // Only the owner may read and no one may write, so the save is refused.
        QVERIFY(
            QFile::setPermissions(test::program().path_Config + kCatalogueName, QFile::ReadOwner));
        const QStringList before = items(w.main->ComboBox_OutputSetting);
        // OK is refused and leaves the editor open; Cancel then closes it unsaved.
        seam.onShowModal = [&](QWidget *) {
            emit editor.TB_Ok->clicked();
            QVERIFY(editor.isVisible());
            emit editor.TB_Cancel->clicked();
        };
        chooseAddMyProfile(*w.main);

        QCOMPARE(seam.boxes.size(), 1);
        QVERIFY(seam.boxes[0].text.startsWith(kProfileNotSavedText));
        QCOMPARE(items(w.main->ComboBox_OutputSetting), before);
        // The selection ends on kSmall, the profile next to "Add my profile...", not on the
        // default kNormal.
        QCOMPARE(w.main->ComboBox_OutputSetting->currentText(), kSmall);
    }

    // Without resolutions a profile has no frame size; converting with it is
    // refused without a message and writes nothing.
    void profileWithoutFrameSizeIsNotConverted() {
        ScriptedSeam seam;
        Windows w = makeWindows(false);
        TProfileWindow &editor = *w.profile;
        seam.onShowModal = [&](QWidget *) {
            editor.Edit_Name->setText("Sizeless");
            emit editor.TB_Ok->clicked();
        };
        chooseAddMyProfile(*w.main);
        // The empty size leaves "Video: ," in the stored text.
        QCOMPARE(w.main->ComboBox_OutputSetting->currentText(),
                 QString("Sizeless : Video: , 400 kbps, 29.97 fps, Audio: 128 kbps, 48 khps, 2 "
                         "Channels Stereo"));

        addClipAndConvert(seam, w);
        // False right after ConvertCommand shows the run never started.
        QVERIFY(!w.main->queue().converting());
        QVERIFY(seam.boxes.isEmpty());
        // An absent folder lists no files either, so this holds whether or not the folder was
        // made.
        QVERIFY(QDir(m_out).entryList(QDir::Files).isEmpty());
    }
};

int main(int argc, char **argv) {
    // The main window reports errors through the program's application.
    OrvoApplication app(argc, argv);
    ProfileRoundTrip test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_profileroundtrip.moc"
