// The profile editor: its controls, the choices it offers, loading a stored
// profile, saving through the catalogue, the bit-rate edit and its arrows,
// and a catalogue that refuses the write.
#include "core/catalogue.h"
#include "core/devicefamily.h"
#include "core/folders.h"
#include "core/modernprofile.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/timage.h"
#include "gui/skin/skin.h"
#include "gui/skin/skinclassname.h"
#include "gui/skin/trans.h"
#include "gui/windows/profilewindow.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

// psp: four profiles, lists with a skipped entry, an index out of range and
// an entry that differs from "NoData" only in case. ipod: nothing but two
// profiles and a bit rate beyond the range. pda: no resolutions at all.
const QByteArray kCatalogue =
    "; shipped catalogue\n"
    "[psp]\n"
    "ProfileCount=4\n"
    "Profile0=PSP Normal : Video: 320x240, 500 kbps, 29.97 fps, Audio: 96 kbps, 48 khps, 2 "
    "Channels Stereo\n"
    "Profile1=PSP High : Video: 320x240, 768 kbps, 29.97 fps, Audio: 128 kbps, 48 khps, 2 "
    "Channels Stereo\n"
    "Profile2=PSP Wide : Video: 368x208, 768 kbps, 29.97 fps, Audio: 128 kbps, 48 khps, 2 "
    "Channels Stereo\n"
    "Profile3=PSP Small : Video: 320x240, 300 kbps, 14.985 fps, Audio: 64 kbps, 24 khps, 2 "
    "Channels Stereo\n"
    "DefaultIndex=0\n"
    "ResolutionCount=3\n"
    "Resolution0=320x240\n"
    "Resolution1=NoData\n"
    "Resolution2=368x208\n"
    "ResolutionIndex=1\n"
    "VideoFrameRateCount=2\n"
    "VideoFrameRate0=14.985\n"
    "VideoFrameRate1=29.97\n"
    "VideoFrameRateIndex=1\n"
    "AudioQualityCount=3\n"
    "AudioQuality0=64\n"
    "AudioQuality1=nodata\n"
    "AudioQuality2=128\n"
    "AudioQualityIndex=3\n"
    "AudioFrameRateCount=2\n"
    "AudioFrameRate0=24\n"
    "AudioFrameRate1=48\n"
    "AudioFrameRateIndex=1\n"
    "DefaultName=My PSP\n"
    "DefaultBitRate=640\n"
    "\n"
    "[ipod]\n"
    "ProfileCount=2\n"
    "Profile0=iPod : Video: 320x240, 400 kbps, 25 fps, Audio: 128 kbps, 44.1 khps, 2 Channels "
    "Stereo\n"
    "Profile1=iPod Low : Video: 320x240, 200 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 1 "
    "Channel Mono\n"
    "DefaultBitRate=9000\n"
    "\n"
    "[pda]\n"
    "VideoFrameRateCount=1\n"
    "VideoFrameRate0=15\n"
    "AudioQualityCount=1\n"
    "AudioQuality0=64\n"
    "AudioFrameRateCount=1\n"
    "AudioFrameRate0=22.05\n"
    "DefaultName=Pocket\n"
    "\n"
    "[web]\n"
    "ProfileCount=2\n"
    "Profile0=Web VP9 : Video: VP9 1920x1080, quality 31, up to 30 fps, balanced, Audio: Opus "
    "128 kbps, 48 khps, 2 Channels Stereo\n"
    "Profile1=Web AV1 : Video: AV1 1920x1080, 3000 kbps, up to 60 fps, faster, Audio: Opus 96 "
    "kbps, 48 khps, 1 Channel Mono\n"
    "Codec=libvpx-vp9\nContainer=webm\nAudioCodec=libopus\nCodec1=libsvtav1\n"
    "Quality=33\nSpeed=smaller file\nDefaultBitRate=2000\nDefaultName=My web\n"
    "ResolutionCount=2\nResolution0=1280x720\nResolution1=1920x1080\nResolutionIndex=0\n"
    "VideoFrameRateCount=3\nVideoFrameRate0=up to 30 fps\nVideoFrameRate1=up to 60 fps\n"
    "VideoFrameRate2=source fps\nVideoFrameRateIndex=0\n"
    "AudioQualityCount=2\nAudioQuality0=96\nAudioQuality1=128\nAudioQualityIndex=1\n"
    "AudioFrameRateCount=1\nAudioFrameRate0=48\nAudioFrameRateIndex=0\n";

// Family numbers as PrepareProfileEditor takes them; prepare checks that section() equals
// CatalogueSection(family).
constexpr int kPsp = 1;
// Its section has two profiles and DefaultBitRate 9000, but no DefaultName and no lists.
constexpr int kIpod = 2;
// Its section has no ProfileCount, no resolutions and no index keys.
constexpr int kPda = 3;
// Used by the "empty section" row: kCatalogue holds no keys for its section.
constexpr int kMp4 = 4;
// Its section, web, carries quality, speed and codec keys for the modern form.
constexpr int kWeb = 7;

// Truncates first, so the file holds exactly content; a short write, like a failed open, stops the
// run with qFatal.
void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// An unreadable file gives an empty array, so byte comparisons still run.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList items(const QComboBox *box) {
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

// The lines of a; those of b are compared apart from the keys named.
QByteArrayList linesWithout(const QByteArray &text, const QByteArrayList &keys) {
    QByteArrayList kept;
    // Blank lines and the "; shipped catalogue" line are kept, so comparisons also show a save
    // leaves them alone.
    for (const QByteArray &line : text.split('\n')) {
        bool skip = false;
        for (const QByteArray &key : keys)
            skip = skip || line.startsWith(key + '=');
        if (!skip)
            kept << line;
    }
    return kept;
}

// A real left press and release at the centre, so the widget's own mouse handling runs rather than
// an emitted signal.
void click(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// Each test gets its own catalogue copy and a new editor skinned from the shared skin, made by
// init and dropped by cleanup.
class ProfileWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_skin;
    QString m_file;
    // One per test, so boxes and hooks of one test never reach the next.
    std::unique_ptr<ScriptedSeam> m_seam;
    std::unique_ptr<TProfileWindow> m_editor;

    // A skin whose buttons can be pressed: a background and one three-frame
    // strip (normal, hover, down) for the three buttons.
    void writeSkin() {
        m_skin = m_dir.filePath("skin") + '/';
        QDir().mkpath(m_skin);
        // 480x366, the size formAndFixedChoices expects the skinned editor to have.
        QImage back(480, 366, QImage::Format_RGB32);
        back.fill(QColor(200, 220, 240));
        // Three 20x20 frames side by side.
        QImage strip(60, 20, QImage::Format_RGB32);
        strip.fill(Qt::darkBlue);
        if (!back.save(m_skin + "back.bmp") || !strip.save(m_skin + "button.bmp"))
            qFatal("cannot write the skin");
        // The first four numbers of each entry come back as geometry: 300,330,20,20 for TB_Ok and
        // 450,8,20,20 for TB_Close are what runTimePartsAreSkinned compares.
        writeFile(m_skin + "Skin.ini",
                  "[ProfileWindow]\n"
                  "Img_Background=back.bmp,,,0,0,480,366,1,0,0,0,,0,0,0,\n"
                  "TB_Ok=button.bmp,static,,300,330,20,20,1,1,0,0,,0,0,0,\n"
                  "TB_Cancel=button.bmp,static,,340,330,20,20,1,1,0,0,,0,0,0,\n"
                  "TB_Close=button.bmp,static,,450,8,20,20,1,1,0,0,,0,0,0,\n");
    }

    QLineEdit *bitRate() const { return m_editor->Edit_VideoBitRate; }

    // What the catalogue holds under "Profile" + number in section psp.
    QString stored(int number, const QString &section = "psp") const {
        return ProfileCatalogue(m_file).readText(section, "Profile" + QString::number(number),
                                                 kNoData);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        writeSkin();
    }

    // Every test gets config1/, config2/ and so on with its own copy of kCatalogue, so a save in
    // one test cannot change what the next one reads.
    void init() {
        static int serial = 0;
        const QString folder = m_dir.filePath(QString("config%1").arg(++serial)) + '/';
        QVERIFY(QDir().mkpath(folder));
        // Set before the editor is built with test::program().
        test::program().path_Config = folder;
        m_file = folder + kCatalogueName;
        writeFile(m_file, kCatalogue);
        m_seam = std::make_unique<ScriptedSeam>();
        m_editor = std::make_unique<TProfileWindow>(test::program());
        // The run-time parts checked below exist only once SkinForm has succeeded.
        QVERIFY(SkinForm(*m_editor, m_skin));
        QVERIFY(m_seam->boxes.isEmpty());
    }

    // The editor goes first, while the seam still exists.
    void cleanup() {
        m_editor.reset();
        m_seam.reset();
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        // A width of 0 is skipped too, as controls shows.
        QTest::addColumn<QRect>("place"); // a height of 0 is not checked
        QTest::addColumn<QString>("text");

        // Each row is named after its control, which controls looks up by that name; text stays
        // empty where nothing is shown.
        const auto row = [](const char *name, const char *parent, QRect place,
                            const char *text = "") {
            QTest::newRow(name) << name << parent << place << text;
        };
        row("Edit_Name", "ProfileWindow", {136, 34, 225, 19});
        row("GroupBox1", "ProfileWindow", {40, 64, 401, 121}, " Video Setting ");
        row("Label3", "GroupBox1", {16, 24, 0, 0}, "Video Resolution:");
        row("Label8", "GroupBox1", {300, 24, 0, 0}, "Width x Height");
        row("ComboBox_VideoResolution", "GroupBox1", {136, 20, 129, 0});
        row("Label1", "GroupBox1", {16, 56, 0, 0}, "Video Quality:");
        row("Label5", "GroupBox1", {300, 56, 0, 0}, "KB / Second");
        row("Edit_VideoBitRate", "GroupBox1", {136, 52, 114, 0});
        row("UpDown", "GroupBox1", {251, 52, 12, 21});
        row("Label4", "GroupBox1", {16, 88, 0, 0}, "Frame Rate:");
        row("Label9", "GroupBox1", {300, 88, 0, 0}, "Frame / Second");
        row("ComboBox_VideoFramerate", "GroupBox1", {136, 84, 129, 0});
        row("GroupBox2", "ProfileWindow", {40, 200, 401, 121}, " Audio Setting ");
        row("Label10", "GroupBox2", {16, 24, 0, 0}, "Audio Channels:");
        row("ComboBox_AudioChannel", "GroupBox2", {136, 20, 129, 0});
        row("Label12", "GroupBox2", {16, 56, 0, 0}, "Audio Quality:");
        row("Label15", "GroupBox2", {300, 56, 0, 0}, "KB / Second");
        row("ComboBox_AudioBitRate", "GroupBox2", {136, 52, 129, 0});
        row("Label14", "GroupBox2", {16, 88, 0, 0}, "Frame Rate:");
        row("Label16", "GroupBox2", {300, 88, 0, 0}, "KHertz / Second");
        row("ComboBox_AudioFrameRate", "GroupBox2", {136, 84, 129, 0});
    }

    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, text);

        // qobject_cast gives null for a missing or non-widget component, failing with the name.
        auto *control = qobject_cast<QWidget *>(m_editor->findComponent(name));
        QVERIFY2(control, qPrintable(name));
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->pos(), place.topLeft());
        if (place.width() > 0)
            QCOMPARE(control->width(), place.width());
        if (place.height() > 0)
            QCOMPARE(control->height(), place.height());
        QCOMPARE(control->font().family(), QString("Tahoma"));
        QCOMPARE(control->font().pointSize(), 8);
        // Only labels and group boxes have the text column checked.
        if (auto *label = qobject_cast<QLabel *>(control))
            QCOMPARE(label->text(), text);
        if (auto *group = qobject_cast<QGroupBox *>(control)) {
            QCOMPARE(group->title(), text);
            // A group fills its background with its palette colour, so the skin's picture does not
            // show through it.
            QVERIFY(group->autoFillBackground());
            QCOMPARE(group->palette().color(QPalette::Window), QColor(234, 243, 250));
        }
    }

    void formAndFixedChoices() {
        QCOMPARE(m_editor->size(), QSize(480, 366));
        QVERIFY(m_editor->windowFlags() & Qt::FramelessWindowHint);
        // Fifteen characters for typed names; nameEditableAgainAfterLoad shows a sixteenth key is
        // dropped.
        QCOMPARE(m_editor->Edit_Name->maxLength(), 15);
        QVERIFY(!m_editor->Edit_Name->hasFrame());
        QCOMPARE(items(m_editor->ComboBox_AudioChannel),
                 QStringList({"1 Channel Mono", "2 Channels Stereo"}));
        for (QComboBox *box : m_editor->findChildren<QComboBox *>())
            QVERIFY2(!box->isEditable(), qPrintable(box->objectName()));
        // Range 1 to 2500 and position 20 before any family is prepared; bitRateEdit and arrows
        // rest on this range.
        QCOMPARE(m_editor->UpDown->Min(), 1);
        QCOMPARE(m_editor->UpDown->Max(), 2500);
        QCOMPARE(m_editor->UpDown->Position(), 20);
    }

    // The skin loader finds the run-time parts, in creation order after the
    // design-time controls, and skins them.
    void runTimePartsAreSkinned() {
        // Owned controls in creation order; the four run-time parts must be its last four.
        const QList<QObject *> &owned = m_editor->components();
        QVERIFY(owned.size() >= 4);
        // mid from size - 4 to the end: of fourteen parts, indices 10 to 13.
        const QList<QObject *> last = owned.mid(owned.size() - 4);
        const QStringList names = {"Img_Background", "TB_Ok", "TB_Cancel", "TB_Close"};
        const QStringList classes = {"TImage", "TDynamicImageButton", "TDynamicImageButton",
                                     "TDynamicImageButton"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(last[i]->objectName(), names[i]);
            QCOMPARE(SkinClassName(last[i]), classes[i]);
        }
        QCOMPARE(m_editor->Img_Background->geometry(), QRect(0, 0, 480, 366));
        // Disabled, so it takes no part in input itself.
        QVERIFY(!m_editor->Img_Background->isEnabled());
        QVERIFY(!m_editor->Img_Background->picture().isNull());
        // Behind every other control.
        QCOMPARE(m_editor->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).first(),
                 m_editor->Img_Background);
        QCOMPARE(m_editor->TB_Ok->geometry(), QRect(300, 330, 20, 20));
        QCOMPARE(m_editor->TB_Close->geometry(), QRect(450, 8, 20, 20));
    }

    void prepare_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<QStringList>("resolutions");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QStringList>("frameRates");
        QTest::addColumn<QString>("frameRate");
        QTest::addColumn<QStringList>("audioRates");
        QTest::addColumn<QString>("audioRate");
        QTest::addColumn<QString>("sampleRate");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("number");

        // Resolution1=NoData is dropped, so ResolutionIndex=1 counts over the kept list and picks
        // 368x208; "nodata" differs in case and stays; AudioQualityIndex=3 lies past three items,
        // selecting none; number 4 is ProfileCount.
        QTest::newRow("listed choices")
            << kPsp << QStringList{"320x240", "368x208"} << "368x208"
            << QStringList{"14.985", "29.97"} << "29.97" << QStringList{"64", "nodata", "128"} << ""
            << "48"
            << "My PSP"
            << "640" << 4;
        // 9000 is clamped to 2500, the UpDown maximum; with no DefaultName key the name shows the
        // text "DefaultName"; the number is ProfileCount 2.
        QTest::newRow("no lists, bit rate beyond range")
            << kIpod << QStringList() << "" << QStringList() << "" << QStringList() << ""
            << ""
            << "DefaultName"
            << "2500" << 2;
        // With no index keys each list selects its first item; with no ProfileCount the number is
        // 0, and with no DefaultBitRate the edit shows 200.
        QTest::newRow("index keys absent select the first")
            << kPda << QStringList() << "" << QStringList{"15"} << "15" << QStringList{"64"} << "64"
            << "22.05"
            << "Pocket"
            << "200" << 0;
        // No keys at all: empty lists and the same 200 and "DefaultName" fallbacks.
        QTest::newRow("empty section")
            << kMp4 << QStringList() << "" << QStringList() << "" << QStringList() << ""
            << ""
            << "DefaultName"
            << "200" << 0;
    }

    void prepare() {
        QFETCH(int, family);
        QFETCH(QStringList, resolutions);
        QFETCH(QString, resolution);
        QFETCH(QStringList, frameRates);
        QFETCH(QString, frameRate);
        QFETCH(QStringList, audioRates);
        QFETCH(QString, audioRate);
        QFETCH(QString, sampleRate);
        QFETCH(QString, name);
        QFETCH(QString, rate);
        QFETCH(int, number);

        // Start from a used editor: everything must be replaced.
        m_editor->PrepareProfileEditor(kPsp);
        m_editor->LoadProfile(3);
        m_editor->ComboBox_AudioChannel->setCurrentIndex(0);

        // Must replace every choice loaded from Profile3, including the mono channel set just
        // before.
        m_editor->PrepareProfileEditor(family);
        QCOMPARE(items(m_editor->ComboBox_VideoResolution), resolutions);
        QCOMPARE(m_editor->ComboBox_VideoResolution->currentText(), resolution);
        QCOMPARE(items(m_editor->ComboBox_VideoFramerate), frameRates);
        QCOMPARE(m_editor->ComboBox_VideoFramerate->currentText(), frameRate);
        QCOMPARE(items(m_editor->ComboBox_AudioBitRate), audioRates);
        QCOMPARE(m_editor->ComboBox_AudioBitRate->currentText(), audioRate);
        QCOMPARE(m_editor->ComboBox_AudioFrameRate->currentText(), sampleRate);
        QCOMPARE(m_editor->Edit_Name->text(), name);
        QVERIFY(!m_editor->Edit_Name->isReadOnly());
        QCOMPARE(bitRate()->text(), rate);
        QCOMPARE(m_editor->UpDown->Position(), rate.toInt());
        QCOMPARE(m_editor->ComboBox_AudioChannel->currentText(), QString("2 Channels Stereo"));
        QCOMPARE(m_editor->profileNumber(), number);
        QCOMPARE(m_editor->section(), CatalogueSection(family));
        // Preparing never counts as saving.
        QVERIFY(!m_editor->Saved());
    }

    void familyOutsideKeepsSection() {
        m_editor->PrepareProfileEditor(kIpod);
        // -1 and kDeviceFamilyCount lie just outside the range; either call leaves the ipod
        // section and number 2 from the first.
        for (int family : {-1, kDeviceFamilyCount}) {
            m_editor->PrepareProfileEditor(family);
            QCOMPARE(m_editor->section(), QString("ipod"));
            QCOMPARE(m_editor->profileNumber(), 2);
        }
    }

    // Today's families: the edit holds a constant quality or a bit rate,
    // each with its own range and proposal, and the speed is chosen; a new
    // profile is stored in the text the run reads.
    void modernEditorOffersQualityOrBitRateAndSpeed() {
        m_editor->PrepareProfileEditor(kWeb);
        m_editor->show();
        QVERIFY(m_editor->modern());
        QVERIFY(m_editor->ComboBox_RateMode->isVisible());
        QVERIFY(m_editor->ComboBox_Speed->isVisible());
        QVERIFY(!m_editor->Label5->isVisible());
        QVERIFY(!m_editor->Label9->isVisible());
        QCOMPARE(m_editor->ComboBox_RateMode->currentText(), QString("quality"));
        QCOMPARE(m_editor->ComboBox_Speed->currentText(), QString("smaller file"));
        // Quality mode proposes Quality=33 and caps at 63, so 99 becomes 63.
        QCOMPARE(bitRate()->text(), QString("33"));
        bitRate()->setText("99"); // VP9's scale ends at 63
        QCOMPARE(bitRate()->text(), QString("63"));

        // activated is emitted by hand, as setCurrentIndex does not send it; kbps mode proposes
        // DefaultBitRate 2000 and caps at 100000.
        m_editor->ComboBox_RateMode->setCurrentIndex(1);
        emit m_editor->ComboBox_RateMode->activated(1);
        QCOMPARE(bitRate()->text(), QString("2000"));
        bitRate()->setText("250000");
        QCOMPARE(bitRate()->text(), QString("100000"));
        bitRate()->setText("4500");
        // Speed item 0 is saved as "faster" and frame-rate item 2 as "source fps"; the size stays
        // at ResolutionIndex 0, 1280x720.
        m_editor->ComboBox_Speed->setCurrentIndex(0);
        m_editor->ComboBox_VideoFramerate->setCurrentIndex(2);
        m_editor->Edit_Name->setText("Mine");
        click(m_editor->TB_Ok);

        QVERIFY(m_editor->Saved());
        // Appended as Profile2, the old count, which then rises to 3.
        const QString text = stored(2, "web");
        QCOMPARE(text, QString("Mine : Video: VP9 1280x720, 4500 kbps, source fps, faster, "
                               "Audio: Opus 128 kbps, 48 khps, 2 Channels Stereo"));
        // The stored text must pass CutModernText, the form the run reads.
        QVERIFY(CutModernText(text));
        QCOMPARE(ProfileCatalogue(m_file).readInteger("web", "ProfileCount", 0), 3);
    }

    // A stored profile shows its own settings, and re-saving it keeps its
    // codec (a key of its own number) in the text.
    void modernProfileLoadsAndSavesAgain() {
        m_editor->PrepareProfileEditor(kWeb);
        // Profile1 shows "3000 kbps", so it loads in kbps mode with its own AV1 codec from the
        // Codec1 key.
        m_editor->LoadProfile(1);
        m_editor->show();
        QCOMPARE(m_editor->Edit_Name->text(), QString("Web AV1"));
        QCOMPARE(m_editor->ComboBox_RateMode->currentText(), QString("kbps"));
        QCOMPARE(bitRate()->text(), QString("3000"));
        QCOMPARE(m_editor->ComboBox_Speed->currentText(), QString("faster"));
        QCOMPARE(m_editor->ComboBox_VideoResolution->currentText(), QString("1920x1080"));
        QCOMPARE(m_editor->ComboBox_VideoFramerate->currentText(), QString("up to 60 fps"));
        QCOMPARE(m_editor->ComboBox_AudioBitRate->currentText(), QString("96"));
        QCOMPARE(m_editor->ComboBox_AudioChannel->currentText(), QString("1 Channel Mono"));
        m_editor->ComboBox_Speed->setCurrentIndex(2);
        click(m_editor->TB_Ok);
        QVERIFY(m_editor->Saved());
        // Only the speed changes, and Profile1 is rewritten in place, so the count stays 2.
        QCOMPARE(stored(1, "web"), QString("Web AV1 : Video: AV1 1920x1080, 3000 kbps, up to 60 "
                                           "fps, smaller file, Audio: Opus 96 kbps, 48 khps, 1 "
                                           "Channel Mono"));
        QCOMPARE(ProfileCatalogue(m_file).readInteger("web", "ProfileCount", 0), 2);
    }

    // The first five families' editor is as it always was after a modern one.
    void classicEditorAfterAModernOne() {
        m_editor->PrepareProfileEditor(kWeb);
        // Preparing psp right after web must undo the modern form.
        m_editor->PrepareProfileEditor(kPsp);
        m_editor->show();
        QVERIFY(!m_editor->modern());
        QVERIFY(!m_editor->ComboBox_RateMode->isVisible());
        QVERIFY(!m_editor->ComboBox_Speed->isVisible());
        QVERIFY(m_editor->Label5->isVisible());
        QVERIFY(m_editor->Label9->isVisible());
        // psp's DefaultBitRate 640; the classic cap of 2500 applies again, not 100000.
        QCOMPARE(bitRate()->text(), QString("640"));
        bitRate()->setText("3000");
        QCOMPARE(bitRate()->text(), QString("2500"));
    }

    void saveAppendsThenRewrites() {
        const QByteArray before = readFile(m_file);
        m_editor->PrepareProfileEditor(kPsp);
        m_editor->show();
        // Spaces round the name are trimmed when saved.
        m_editor->Edit_Name->setText("  Mine  ");
        // Audio item 2 is 128 kbps and channel item 0 mono; the rest stays preselected: 368x208,
        // 640, 29.97 fps, 48 khps.
        m_editor->ComboBox_AudioBitRate->setCurrentIndex(2);
        m_editor->ComboBox_AudioChannel->setCurrentIndex(0);
        click(m_editor->TB_Ok);

        QVERIFY(m_editor->Saved());
        // A successful save hides the editor.
        QVERIFY(!m_editor->isVisible());
        // Appended as Profile4, numbered by the old ProfileCount 4, which rises to 5.
        QCOMPARE(stored(4), QString("Mine : Video: 368x208, 640 kbps, 29.97 fps, Audio: 128 kbps, "
                                    "48 khps, 1 Channel Mono"));
        const ProfileCatalogue catalogue(m_file);
        QCOMPARE(catalogue.readInteger("psp", "ProfileCount", 0), 5);
        QCOMPARE(catalogue.readEntries("psp", "Profile").size(), 5);
        // Every other line stays as it was.
        const QByteArray after = readFile(m_file);
        // Without the count line in both and the new entry after, the files agree line for line,
        // blank and comment lines included.
        QCOMPARE(linesWithout(after, {"ProfileCount", "Profile4"}),
                 linesWithout(before, {"ProfileCount"}));

        // Re-saving an opened profile rewrites it and leaves the count.
        m_editor->PrepareProfileEditor(kPsp);
        m_editor->LoadProfile(2);
        m_editor->show();
        QCOMPARE(m_editor->Edit_Name->text(), QString("PSP Wide"));
        bitRate()->setText("900");
        click(m_editor->TB_Ok);
        QVERIFY(m_editor->Saved());
        QCOMPARE(stored(2), QString("PSP Wide : Video: 368x208, 900 kbps, 29.97 fps, Audio: 128 "
                                    "kbps, 48 khps, 2 Channels Stereo"));
        QCOMPARE(catalogue.readInteger("psp", "ProfileCount", 0), 5);
        // Only the Profile2 line differs between the two saves.
        QCOMPARE(linesWithout(readFile(m_file), {"Profile2"}), linesWithout(after, {"Profile2"}));
        QVERIFY(m_seam->boxes.isEmpty());
    }

    void load_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");      // written as that profile first; empty: none
        QTest::addColumn<QStringList>("shown"); // name, size, bit rate, fps, kbps, kHz, channel
        QTest::addColumn<QString>("resaved");   // what TB_Ok then writes

        // The shared end after the bit rate, for rows that vary only name, size and bit rate.
        const QString tail = " kbps, 29.97 fps, Audio: 128 kbps, 48 khps, 2 Channels Stereo";
        QTest::newRow("every field")
            << 3 << QString()
            << QStringList{"PSP Small", "320x240", "300", "14.985", "64", "24", "2 Channels Stereo"}
            << "PSP Small : Video: 320x240, 300 kbps, 14.985 fps, Audio: 64 kbps, 24 khps, 2 "
               "Channels Stereo";
        QTest::newRow("mono selects the first channel item")
            << 1
            << "Voice : Video: 320x240, 100 kbps, 14.985 fps, Audio: 64 kbps, 24 khps, 1 "
               "Channel Mono"
            << QStringList{"Voice", "320x240", "100", "14.985", "64", "24", "1 Channel Mono"}
            << "Voice : Video: 320x240, 100 kbps, 14.985 fps, Audio: 64 kbps, 24 khps, 1 Channel "
               "Mono";
        // 640x480 is not offered; the ResolutionIndex pick, 368x208, stays and is what is
        // re-saved.
        QTest::newRow("size not offered keeps the preselection")
            << 1 << "Big : Video: 640x480, 700" + tail
            << QStringList{"Big", "368x208", "700", "29.97", "128", "48", "2 Channels Stereo"}
            << "Big : Video: 368x208, 700" + tail;
        // "320X240" and "NODATA" match no item because case counts, so the size stays 368x208 and
        // the audio bit rate is saved empty between "Audio: " and " kbps".
        QTest::newRow("matching is case-sensitive")
            << 1
            << "Case : Video: 320X240, 700 kbps, 29.97 fps, Audio: NODATA kbps, 48 khps, 2 "
               "Channels Stereo"
            << QStringList{"Case", "368x208", "700", "29.97", "", "48", "2 Channels Stereo"}
            << "Case : Video: 368x208, 700 kbps, 29.97 fps, Audio:  kbps, 48 khps, 2 Channels "
               "Stereo";
        QTest::newRow("bit rate beyond the range")
            << 1 << "Fast : Video: 320x240, 9000" + tail
            << QStringList{"Fast", "320x240", "2500", "29.97", "128", "48", "2 Channels Stereo"}
            << "Fast : Video: 320x240, 2500" + tail;
        // Thirty characters, past the fifteen allowed when typing, shown and saved whole.
        QTest::newRow("name longer than typed ones is kept")
            << 1 << "A profile name of 30 characters : Video: 320x240, 700" + tail
            << QStringList{"A profile name of 30 characters",
                           "320x240",
                           "700",
                           "29.97",
                           "128",
                           "48",
                           "2 Channels Stereo"}
            << "A profile name of 30 characters : Video: 320x240, 700" + tail;
        // "6" has no channel item, so stereo is kept and saved as "2 Channels Stereo".
        QTest::newRow("channel digit without an item keeps stereo")
            << 1
            << "Surround : Video: 320x240, 700 kbps, 29.97 fps, Audio: 128 kbps, 48 khps, 6 "
               "Channels"
            << QStringList{"Surround", "320x240", "700", "29.97", "128", "48", "2 Channels Stereo"}
            << "Surround : Video: 320x240, 700" + tail;
        // The prepared psp state; the empty audio bit rate comes from AudioQualityIndex=3, past
        // the list.
        const QStringList defaults{"My PSP", "368x208",          "640", "29.97", "",
                                   "48",     "2 Channels Stereo"};
        const QString defaultText = "My PSP : Video: 368x208, 640 kbps, 29.97 fps, Audio:  kbps, "
                                    "48 khps, 2 Channels Stereo";
        // 4 equals ProfileCount, so there is no entry, and re-saving appends one.
        QTest::newRow("absent number keeps the defaults")
            << 4 << QString() << defaults << defaultText;
        // Loads like an absent number but is re-saved in place as Profile1.
        QTest::newRow("NoData entry keeps the defaults")
            << 1 << "NoData" << defaults << defaultText;
    }

    void load() {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QFETCH(QString, resaved);

        // A null text writes nothing, leaving the entry as kCatalogue has it.
        if (!text.isNull())
            QVERIFY(ProfileCatalogue(m_file).writeText("psp", "Profile" + QString::number(number),
                                                       text));
        // Read before any save, for the final count check.
        const int count = ProfileCatalogue(m_file).readInteger("psp", "ProfileCount", 0);
        m_editor->PrepareProfileEditor(kPsp);
        m_editor->LoadProfile(number);

        QCOMPARE(m_editor->profileNumber(), number);
        // An opened number gets a read-only name, even when it has no entry.
        QVERIFY(m_editor->Edit_Name->isReadOnly());
        const QStringList actual{m_editor->Edit_Name->text(),
                                 m_editor->ComboBox_VideoResolution->currentText(),
                                 bitRate()->text(),
                                 m_editor->ComboBox_VideoFramerate->currentText(),
                                 m_editor->ComboBox_AudioBitRate->currentText(),
                                 m_editor->ComboBox_AudioFrameRate->currentText(),
                                 m_editor->ComboBox_AudioChannel->currentText()};
        QCOMPARE(actual, shown);
        QCOMPARE(m_editor->UpDown->Position(), shown[2].toInt());

        m_editor->show();
        click(m_editor->TB_Ok);
        QVERIFY(m_editor->Saved());
        QCOMPARE(stored(number), resaved);
        // Only a save at the end of the list adds to it.
        QCOMPARE(ProfileCatalogue(m_file).readInteger("psp", "ProfileCount", 0),
                 number == count ? count + 1 : count);
    }

    void nameEditableAgainAfterLoad() {
        m_editor->PrepareProfileEditor(kPsp);
        m_editor->LoadProfile(0);
        // Preparing after a load must make the name editable again, with the default name and the
        // 15-character limit.
        m_editor->PrepareProfileEditor(kPsp);
        QVERIFY(!m_editor->Edit_Name->isReadOnly());
        QCOMPARE(m_editor->Edit_Name->text(), QString("My PSP"));
        QCOMPARE(m_editor->Edit_Name->maxLength(), 15);
        m_editor->show();
        m_editor->Edit_Name->selectAll();
        // Sixteen characters typed; the last is dropped.
        QTest::keyClicks(m_editor->Edit_Name, "Sixteen chars!!!");
        QCOMPARE(m_editor->Edit_Name->text(), QString("Sixteen chars!!"));
    }

    void emptyResolutionListSavesEmptySize() {
        // pda offers no resolutions, so the size is saved empty and the edit's fallback 200 is
        // used.
        m_editor->PrepareProfileEditor(kPda);
        m_editor->show();
        click(m_editor->TB_Ok);
        QVERIFY(m_editor->Saved());
        QCOMPARE(stored(0, "pda"),
                 QString("Pocket : Video: , 200 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 "
                         "Channels Stereo"));
        // The section had no ProfileCount; the first save writes Profile0 and a count of 1.
        QCOMPARE(ProfileCatalogue(m_file).readInteger("pda", "ProfileCount", 0), 1);
    }

    void bitRateEdit_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("typed"); // key by key, else pasted at once
        QTest::addColumn<QString>("result");

        // Typed key by key, "3000" passes 3, 30 and 300 before the fourth key takes it past 2500.
        QTest::newRow("3000 typed") << "3000" << true << "2500";
        QTest::newRow("letters typed") << "abc" << true << "1";
        QTest::newRow("emptied") << "" << true << "1";
        QTest::newRow("3000 pasted") << "3000" << false << "2500";
        QTest::newRow("letters pasted") << "abc" << false << "1";
        QTest::newRow("zero") << "0" << false << "1";
        QTest::newRow("negative") << "-7" << false << "1";
        // Leading digits are kept and the rest dropped; letters, empty, zero and negatives all end
        // at the minimum 1.
        QTest::newRow("trailing letters dropped") << "350kbps" << false << "350";
        QTest::newRow("upper end") << "2500" << false << "2500";
        QTest::newRow("lower end") << "1" << false << "1";
        // Eleven digits overflow an int, yet still clamp to the nearer end.
        QTest::newRow("beyond 32 bits") << "99999999999" << false << "2500";
        QTest::newRow("beyond 32 bits below") << "-99999999999" << false << "1";
    }

    void bitRateEdit() {
        QFETCH(QString, input);
        QFETCH(bool, typed);
        QFETCH(QString, result);

        m_editor->PrepareProfileEditor(kPsp);
        m_editor->show();
        bitRate()->setFocus();
        // Selecting all makes each input replace the prepared 640; Backspace then empties, insert
        // replaces at once.
        bitRate()->selectAll();
        if (input.isEmpty())
            QTest::keyClick(bitRate(), Qt::Key_Backspace);
        else if (typed)
            QTest::keyClicks(bitRate(), input);
        else
            bitRate()->insert(input);
        QCOMPARE(bitRate()->text(), result);
        // The UpDown position follows the edit.
        QCOMPARE(m_editor->UpDown->Position(), result.toInt());
    }

    void arrows_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("result");

        QTest::newRow("up at 2500 stays") << "2500" << true << 1 << "2500";
        QTest::newRow("down at 1 stays") << "1" << false << 1 << "1";
        // One per click: 2499, 2500, then the third stays at the top.
        QTest::newRow("up to the end") << "2498" << true << 3 << "2500";
        QTest::newRow("up") << "200" << true << 1 << "201";
        QTest::newRow("down") << "200" << false << 2 << "198";
        // "abc" is clamped to 1 first, so one up click gives 2.
        QTest::newRow("from a clamped edit") << "abc" << true << 1 << "2";
    }

    void arrows() {
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(int, clicks);
        QFETCH(QString, result);

        m_editor->PrepareProfileEditor(kPsp);
        m_editor->show();
        bitRate()->setText(start);
        QToolButton *arrow =
            m_editor->UpDown->arrow(up ? TUpDown::Button::Up : TUpDown::Button::Down);
        for (int i = 0; i < clicks; ++i)
            click(arrow);
        QCOMPARE(bitRate()->text(), result);
        QCOMPARE(m_editor->UpDown->Position(), result.toInt());
    }

    void cancelAndCloseWriteNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("number"); // -1: a new profile
        QTest::newRow("cancel new") << "TB_Cancel" << -1;
        QTest::newRow("close new") << "TB_Close" << -1;
        QTest::newRow("cancel opened") << "TB_Cancel" << 2;
        QTest::newRow("close opened") << "TB_Close" << 2;
    }

    void cancelAndCloseWriteNothing() {
        QFETCH(QString, button);
        QFETCH(int, number);

        const QByteArray before = readFile(m_file);
        // Runs while the editor is shown modally: changes name and bit rate, then leaves by the
        // row's button.
        m_seam->onShowModal = [&](QWidget *) {
            m_editor->Edit_Name->setText("Changed");
            bitRate()->setText("1234");
            click(qobject_cast<QWidget *>(m_editor->findComponent(button)));
        };
        // False means closed unsaved; the file must then match byte for byte, with no box.
        QVERIFY(!OpenProfileEditor(*m_editor, kPsp, number));
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(readFile(m_file), before);
        QVERIFY(m_seam->boxes.isEmpty());
    }

    // A catalogue that cannot take the profile: the user is told, nothing is
    // reported as saved, and the editor stays open with what was entered.
    void refusedSave_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder removed") << "folder";
        QTest::newRow("file replaced by a folder") << "directory";
        QTest::newRow("file without write permission") << "permission";
    }

    void refusedSave() {
        QFETCH(QString, how);

        bool wasOpenAfterRefusal = false;
        // The break happens inside the hook, after the editor has opened, so only the save meets
        // it.
        m_seam->onShowModal = [&](QWidget *) {
            if (how == "folder") {
                QVERIFY(QDir(test::program().path_Config).removeRecursively());
            } else if (how == "directory") {
                QVERIFY(QFile::remove(m_file));
                QVERIFY(QDir().mkdir(m_file));
            } else {
                QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup |
                                                          QFile::ReadOther));
            }
            m_editor->Edit_Name->setText("Lost");
            click(m_editor->TB_Ok);
            // Recorded before Cancel closes the editor.
            wasOpenAfterRefusal = m_editor->isVisible();
            QVERIFY(!m_editor->Saved());
            click(m_editor->TB_Cancel);
        };
        // Compared only in the permission case, where the catalogue stays a readable file.
        const QByteArray before = readFile(m_file);
        QVERIFY(!OpenProfileEditor(*m_editor, kPsp, -1));
        QVERIFY(wasOpenAfterRefusal);
        QCOMPARE(m_seam->boxes.size(), 1);
        QCOMPARE(m_seam->boxes[0].kind, BoxKind::Error);
        QCOMPARE(m_seam->boxes[0].buttons, BoxButtons::Ok);
        // The message ends with the catalogue's path.
        QCOMPARE(m_seam->boxes[0].text, QString(kProfileNotSavedText) + m_file);
        // The broken state is left as made: no folder remade, no file in place of the directory.
        if (how == "folder")
            QVERIFY(!QFileInfo::exists(test::program().path_Config));
        else if (how == "directory")
            QVERIFY(QFileInfo(m_file).isDir());
        else
            QCOMPARE(readFile(m_file), before);
    }

    // "Profile.png" in the skin folder gives the editor a companion that
    // shows, drags and closes with it; closed on its own it closes the editor.
    void companion() {
        // The old editor goes before path_Skin changes, so the next one is built with it.
        m_editor.reset();
        test::program().path_Skin = m_skin;
        m_editor = std::make_unique<TProfileWindow>(test::program());
        QVERIFY(!m_editor->companion()); // no picture yet

        QImage picture(480, 366, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        // A translucent strip over the top 40 rows, the rest transparent; the drag below presses
        // inside it at y=10.
        QPainter(&picture).fillRect(0, 0, 480, 40, QColor(20, 60, 160, 180));
        QVERIFY(picture.save(m_skin + "Profile.png"));
        m_editor = std::make_unique<TProfileWindow>(test::program());
        // The picture and path are gone right after construction, yet the companion exists below,
        // so it is taken when the editor is built; later editors get none.
        QFile::remove(m_skin + "Profile.png");
        test::program().path_Skin.clear();
        QVERIFY(SkinForm(*m_editor, m_skin));

        auto *trans = qobject_cast<TTrans *>(m_editor->companion());
        QVERIFY(trans);
        // The companion is the last owned component and starts hidden.
        QCOMPARE(m_editor->components().last(), trans);
        QCOMPARE(trans->size(), QSize(480, 366));
        QVERIFY(!trans->isVisible());

        bool shownTogether = false;
        QPoint moved;
        m_seam->onShowModal = [&](QWidget *) {
            shownTogether = trans->isVisible() && trans->pos() == m_editor->pos();
            // Drag by the companion's opaque strip.
            const QPoint start = m_editor->pos();
            QTest::mousePress(trans, Qt::LeftButton, {}, QPoint(200, 10));
            // From the press at (200,10) to (230,50) is (30,40), the offset checked once the modal
            // returns.
            QMouseEvent move(QEvent::MouseMove, QPointF(230, 50),
                             trans->mapToGlobal(QPointF(230, 50)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(trans, &move);
            moved = m_editor->pos() - start;
            QCOMPARE(trans->pos(), m_editor->pos());
            QTest::mouseRelease(trans, Qt::LeftButton, {}, QPoint(200, 10));
            click(m_editor->TB_Cancel);
        };
        QVERIFY(!OpenProfileEditor(*m_editor, kPsp, -1));
        QVERIFY(shownTogether);
        QCOMPARE(moved, QPoint(30, 40));
        QVERIFY(!trans->isVisible());
        // Hidden because the editor closed, not on its own.
        QVERIFY(trans->ClosingByOwner());

        // Closing the companion by itself closes the editor, unsaved.
        m_seam->onShowModal = [&](QWidget *) { trans->close(); };
        // Closing the companion alone ends the modal unsaved.
        QVERIFY(!OpenProfileEditor(*m_editor, kPsp, 1));
        QVERIFY(!m_editor->isVisible());
        QVERIFY(!trans->isVisible());
    }

    // Presses that land on the background reach the form, which drags.
    void dragByBackground() {
        m_editor->PrepareProfileEditor(kPsp);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
        const QPoint start = m_editor->pos();
        QWindow *window = m_editor->windowHandle();
        // x=10 lies left of both group boxes, which start at x=40, so only the disabled background
        // is under the press.
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 150));
        QTest::mouseMove(window, QPoint(60, 180));
        // The window moved under the cursor, which is at the pressed spot again.
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(10, 150));
        // (60,180) minus (10,150) gives (50,30).
        QCOMPARE(m_editor->pos(), start + QPoint(50, 30));
    }
};

// Creates the application and runs every slot of ProfileWindowTest.
QTEST_MAIN(ProfileWindowTest)
#include "tst_profilewindow.moc"
