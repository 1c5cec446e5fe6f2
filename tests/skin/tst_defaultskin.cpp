// The default skins in the program folder, the light one and the one for
// dark desktops: every window takes them, every strip holds the frames its
// entry promises, the main window's controls neither overlap nor hide under
// the mask or the companion, the newer device pictures each show a device of
// their own, the main window's captions sit above its drop-downs, and the
// generator draws the same skins every time.
#include "defaultskin.h"
#include "gui/controls/fixprogress.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"
#include "gui/controls/timage.h"
#include "gui/skin/skin.h"
#include "gui/skin/skinfield.h"
#include "gui/tform.h"
#include "platform/inifile.h"
#include "platform/jpegdecoder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace orvo;
using namespace defaultskin;

namespace {

// Folder of the light skin, ending in "/" so that Load, Entry and DevicePicture can build each
// path by appending a file name to it; kDarkSkin below follows the same rule.
const QString kSkin = QStringLiteral(ORVO_PROGRAM_DIR "/Skin/");
const QString kDarkSkin = QStringLiteral(ORVO_PROGRAM_DIR "/SkinDark/");

// A form holding the controls its window creates, built the way the window
// builds them: the preview picture inside Panel_Preview, the progress images
// inside Panel_Progress.
std::unique_ptr<TForm> BuildForm(const Window &window) {
    auto form = std::make_unique<TForm>();
    // The form takes its window's section name, which is also the Skin.ini section that Entry
    // reads for that window.
    form->setObjectName(window.section);
    form->resize(window.size);
    QWidget *preview = nullptr;
    QWidget *progress = nullptr;
    if (window.section == QLatin1String("MainWindow")) {
        preview = form->own(new QWidget(form.get()));
        preview->setObjectName("Panel_Preview");
        // The same rectangle controlsAreReachable lists for Panel_Preview, so a change here must
        // be made there too; the Panel_Progress rectangle below is shared the same way.
        preview->setGeometry(421, 68, 300, 224);
    } else if (window.section == QLatin1String("ProgressWindow")) {
        progress = form->own(new QWidget(form.get()));
        progress->setObjectName("Panel_Progress");
        progress->setGeometry(139, 241, 280, 33);
    }
    // Only Img_VideoPic and the three progress images are placed inside a panel; every other
    // control is a direct child of the form, and controlsAreReachable checks only those direct
    // children.
    for (const Control &c : window.controls) {
        const QString name = c.name;
        QWidget *parent = form.get();
        if (name == "Img_VideoPic")
            parent = preview;
        else if (name == "Img_Progress" || name == "Img_CP" || name == "Img_TP")
            parent = progress;
        const QString kind = c.kind;
        QWidget *control = nullptr;
        // The kind string picks the class, and any kind not listed here, such as the time-line
        // bar, becomes a TFixProgress, matching the final branch of stripsHoldTheirFrames.
        if (kind == "TImage")
            control = new TImage(parent);
        else if (kind == "TDynamicImageButton")
            control = new TDynamicImageButton(parent);
        else if (kind == "TCheckImageButton")
            control = new TCheckImageButton(parent);
        else if (kind == "TListPanel")
            control = new TListPanel(parent);
        else
            control = new TFixProgress(parent);
        // The object name is the control's Skin.ini key, and the tests find each control again
        // with findComponent under that name.
        control->setObjectName(name);
        form->own(control);
    }
    return form;
}

// Resolves a skin-relative file name against the chosen skin folder; the tests treat a null image
// as a missing or unreadable picture.
QImage Load(const QString &file, const QString &skin = kSkin) {
    return LoadPictureFile(skin + file);
}

// Rows for each of the two skins.
void AddSkinRows(const std::function<void(const char *skin, const QString &folder)> &add) {
    // Each data function that uses this gets every row twice, tagged "light" and "dark" and
    // pointing at the matching folder.
    add("light", kSkin);
    add("dark", kDarkSkin);
}

// The device pictures: the first five, then those of the newer families.
const QStringList kOldDevices = {"3gp", "psp", "ipod", "pda", "mp4"};
// These five names, together with kOldDevices, make up the ten files devicePicturesAndSplash
// checks and the set each new picture is compared against.
const QStringList kNewDevices = {"phone", "tablet", "tv", "web", "keep"};
// Where a device picture shows its device: everything above the family's name.
const QRect kDeviceArea(0, 0, 300, 170);

QImage DevicePicture(const QString &device, const QString &skin = kSkin) {
    // Converting to RGB32 gives both pictures of a comparison one pixel layout, so pixel() and
    // MeanDifference read them alike.
    return DecodeJpegFile(skin + device + ".jpg").convertToFormat(QImage::Format_RGB32);
}

// Dark pixels of an area of a light picture, as text leaves them: how many,
// the first and last column they reach, and the separate groups of columns
// they fill (about one a letter).
struct Ink {
    // Count of dark pixels, where dark means a grey level below 128.
    int pixels = 0;
    // Stays -1, like last, when the area holds no dark pixel.
    int first = -1;
    int last = -1;
    // Counts the runs of dark columns, each run ended by a column with no dark pixel.
    int strokes = 0;
};

// Scans the area column by column from left to right; for example, dark columns at x = 5, 6 and 9
// give first 5, last 9 and 2 strokes, because the blank column 7 closes the first run.
Ink InkIn(const QImage &picture, const QRect &area) {
    Ink ink;
    bool inStroke = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        int column = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            column += qGray(picture.pixel(x, y)) < 128;
        if (column > 0) {
            ink.pixels += column;
            ink.first = ink.first < 0 ? x : ink.first;
            ink.last = x;
            // A stroke is counted only when a dark column follows a blank one or opens the area.
            ink.strokes += !inStroke;
        }
        // Set again for every column, so any blank column ends the current stroke.
        inStroke = column > 0;
    }
    return ink;
}

} // namespace

// Reads the built skins straight from the program folder; initTestCase stops the run early when
// either Skin.ini is missing.
class DefaultSkin : public QObject {
    Q_OBJECT
    test::ScriptedSeam *m_seam = nullptr;

    QString Entry(const QString &section, const QString &key, const QString &skin = kSkin) const {
        // kSkinWrong is the default, so a missing key comes back as that value, which
        // stripsHoldTheirFrames rejects as "no entry".
        return IniFile(skin + "Skin.ini").readString(section, key, kSkinWrong);
    }
    // Checks that the file of field n holds `frames` frames of w x h.
    void Strip(const QString &skin, const QString &entry, int n, int frames, int w, int h) {
        const QImage strip = Load(GetSkinField(entry, n), skin);
        QVERIFY2(!strip.isNull(), qPrintable(entry));
        // The strip must be exactly `frames` frames wide and one frame high; for example, 4 frames
        // of 80 x 30 need a 320 x 30 picture.
        QVERIFY2(strip.width() == w * frames && strip.height() == h, qPrintable(entry));
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo(kSkin + "Skin.ini").isFile(), "the default skin is not built");
        QVERIFY2(QFileInfo(kDarkSkin + "Skin.ini").isFile(), "the dark skin is not built");
    }
    // A new ScriptedSeam for each test, so the boxes checked in everyWindowTakesIt hold only what
    // that test's skinning recorded.
    void init() { m_seam = new test::ScriptedSeam; }
    void cleanup() {
        delete m_seam;
        m_seam = nullptr;
    }

    void everyWindowTakesIt_data() {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("section");
        AddSkinRows([](const char *skin, const QString &folder) {
            for (const Window &window : Windows())
                QTest::addRow("%s %s", skin, window.section) << folder << QString(window.section);
        });
    }
    void everyWindowTakesIt() {
        QFETCH(QString, skin);
        QFETCH(QString, section);
        const Window &window = WindowOf(section);
        auto form = BuildForm(window);
        // Shrinking the form first means the size check after SkinForm can only pass if skinning
        // itself set the size.
        form->resize(10, 10);
        QVERIFY(SkinForm(*form, skin));
        // Skinning any window must leave nothing in the seam's boxes.
        QVERIFY(m_seam->boxes.isEmpty());
        QCOMPARE(form->size(), window.size); // the background gives the size
        // Rounded corners: the corner pixel is cut, the centre kept.
        QVERIFY(!form->mask().isEmpty());
        // The corner pixel is outside the mask and the centre is inside it, which shows the mask
        // has cut corners rather than being empty or covering the whole form.
        QVERIFY(!form->mask().contains(QPoint(0, 0)));
        QVERIFY(form->mask().contains(form->rect().center()));
        for (const Control &c : window.controls) {
            auto *control = qobject_cast<QWidget *>(form->findComponent(c.name));
            QVERIFY(control);
            // Every control named in the window's list must exist after skinning, be visible and
            // have a positive width.
            QVERIFY2(!control->isHidden() && control->width() > 0, c.name);
        }
        auto *background = qobject_cast<TImage *>(form->findComponent("Img_Background"));
        QVERIFY(!background->isEnabled()); // presses reach the form's drag handlers
    }

    void stripsHoldTheirFrames_data() {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kind");
        AddSkinRows([](const char *skin, const QString &folder) {
            for (const Window &window : Windows())
                for (const Control &c : window.controls)
                    QTest::addRow("%s %s %s", skin, window.section, c.name)
                        << folder << QString(window.section) << QString(c.name) << QString(c.kind);
        });
    }
    void stripsHoldTheirFrames() {
        QFETCH(QString, skin);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, kind);
        // v is the window's whole Skin.ini entry for this control; GetSkinField, SkinFieldInteger
        // and SkinFieldFlag read its fields by number, and fields 6 and 7 give one frame's width
        // and height.
        const QString v = Entry(section, key, skin);
        QVERIFY2(v != kSkinWrong, "no entry");
        const int w = SkinFieldInteger(v, 6), h = SkinFieldInteger(v, 7);
        // Turns an optional flag field into 0 or 1 extra frames.
        const auto flag = [&](int n) { return SkinFieldFlag(v, n) ? 1 : 0; };
        if (kind == "TImage") {
            const QImage picture = Load(GetSkinField(v, 1), skin);
            QVERIFY(!picture.isNull());
            QCOMPARE(picture.size(), QSize(w, h));
        } else if (kind == "TDynamicImageButton") {
            // A dynamic button's strip in field 1 holds 3 frames, plus a fourth when flag 15 is
            // set.
            Strip(skin, v, 1, 3 + flag(15), w, h);
            const QString animation = GetSkinField(v, 2);
            // An animation named "static", in any letter case, has no strip; any other name must
            // be a whole number of frames, at least two, and field 13 must be positive.
            if (animation.toLower() != "static") {
                const QImage strip = Load(animation, skin);
                QVERIFY(strip.height() == h && strip.width() >= 2 * w && strip.width() % w == 0);
                QVERIFY(SkinFieldInteger(v, 13) > 0);
            }
        } else if (kind == "TCheckImageButton") {
            // One frame, plus one for each of flags 13, 14 and 15; with 13 and 15 set both strips
            // need 3 frames.
            const int frames = 1 + flag(13) + flag(14) + flag(15);
            Strip(skin, v, 1, frames, w, h);
            Strip(skin, v, 2, frames, w, h);
            // Field 12 must contain a '#'.
            QVERIFY(GetSkinField(v, 12).contains('#'));
        } else if (kind == "TListPanel") {
            const QImage thumb = Load(GetSkinField(v, 1), skin);
            const QImage track = Load(GetSkinField(v, 13), skin);
            // The thumb in field 1 is three frames wide, and each frame is as wide as the track
            // picture in field 13.
            QVERIFY(thumb.width() % 3 == 0 && thumb.width() / 3 == track.width());
            // Fields 2 and 3 are three-frame strips as wide as the track; their height comes from
            // the picture itself, so only the width is constrained.
            Strip(skin, v, 2, 3, track.width(), Load(GetSkinField(v, 2), skin).height());
            Strip(skin, v, 3, 3, track.width(), Load(GetSkinField(v, 3), skin).height());
            QVERIFY(!Load(GetSkinField(v, 14), skin).isNull());
            // Whole entries fit the list's height: 2 + 66 per entry.
            QCOMPARE((h - 2) % 66, 0);
            // Beside the track there must be room for the 2-pixel border plus 388 pixels.
            QVERIFY(w - track.width() >= 2 + 388);
        } else {
            // Every other kind is the time-line bar: back in field 3, thumb in field 1, range in
            // field 2, start and stop markers in fields 13 and 14.
            const QImage back = Load(GetSkinField(v, 3), skin);
            const QImage thumb = Load(GetSkinField(v, 1), skin);
            const QImage range = Load(GetSkinField(v, 2), skin);
            QVERIFY(!back.isNull() && !range.isNull() && range.height() <= back.height());
            QCOMPARE(thumb.width() % 3, 0);
            for (int n : {13, 14}) {
                const QImage marker = Load(GetSkinField(v, n), skin);
                QVERIFY(!marker.isNull() && marker.width() % 3 == 0);
                QVERIFY(marker.height() <= back.height());
            }
            // The back must be wider than one thumb frame plus two marker frames, both marker
            // widths taken from field 13.
            QVERIFY(back.width() >
                    thumb.width() / 3 + 2 * Load(GetSkinField(v, 13), skin).width() / 3);
        }
    }

    // Nothing overlaps, everything lies inside the window's mask, and the
    // companion leaves every control clear so that it takes the pointer.
    void controlsAreReachable_data() {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("companion");
        AddSkinRows([](const char *skin, const QString &folder) {
            // Each window is paired with the companion picture that lies over it; the about window
            // has none, so only the mask and overlap checks apply to it.
            QTest::addRow("%s main", skin) << folder << "MainWindow"
                                           << "Main.png";
            QTest::addRow("%s progress", skin) << folder << "ProgressWindow"
                                               << "Process.png";
            QTest::addRow("%s profile", skin) << folder << "ProfileWindow"
                                              << "Profile.png";
            QTest::addRow("%s about", skin) << folder << "AboutWindow"
                                            << "";
        });
    }
    void controlsAreReachable() {
        QFETCH(QString, skin);
        QFETCH(QString, section);
        QFETCH(QString, companion);
        const Window &window = WindowOf(section);
        auto form = BuildForm(window);
        QVERIFY(SkinForm(*form, skin));
        // Collects only controls placed directly on the form; the background is left out because
        // it covers the whole window, and the two skipped buttons share the places of the buttons
        // they replace.
        QList<QPair<QString, QRect>> places;
        for (const Control &c : window.controls) {
            auto *control = qobject_cast<QWidget *>(form->findComponent(c.name));
            // Stop and Resume take the places of Start and Pause.
            if (control->parentWidget() == form.get() && QString(c.name) != "Img_Background" &&
                QString(c.name) != "TB_Stop" && QString(c.name) != "TB_Resume")
                places.append({c.name, control->geometry()});
        }
        // The plain controls each window places itself.
        if (section == "MainWindow")
            places += {{"Panel_Preview", QRect(421, 68, 300, 224)},
                       {"ComboBox_Device", QRect(24, 358, 160, 22)},
                       {"ComboBox_OutputSetting", QRect(192, 358, 329, 22)}};
        // Rectangles for the windows' plain controls are fixed here rather than read from the
        // form; Panel_Progress must match BuildForm.
        if (section == "ProgressWindow")
            places += {{"Panel_Progress", QRect(139, 241, 280, 33)},
                       {"Edit_WorkingFolder", QRect(112, 34, 297, 19)},
                       {"Labels", QRect(32, 88, 441, 109)}};
        if (section == "ProfileWindow")
            places += {{"Edit_Name", QRect(136, 34, 225, 19)},
                       {"GroupBox1", QRect(40, 64, 401, 121)},
                       {"GroupBox2", QRect(40, 200, 401, 121)}};
        if (section == "AboutWindow")
            places += {{"Label5", QRect(37, 54, 247, 24)},
                       {"Label2", QRect(184, 88, 88, 13)},
                       {"Label3", QRect(24, 176, 100, 16)}};
        // A null rim means the window has no companion, and the loop below then skips the pixel
        // check.
        const QImage rim = companion.isEmpty() ? QImage() : Load(companion, skin);
        if (!companion.isEmpty()) {
            // The companion must be exactly the window's size, so every pixel of a rectangle
            // inside the window can be read from it.
            QCOMPARE(rim.size(), window.size);
            QVERIFY(rim.hasAlphaChannel());
        }
        for (int i = 0; i < places.size(); ++i) {
            const auto &[name, rect] = places.at(i);
            // A rectangle lies wholly inside the mask only when the mask's intersection with it is
            // the whole rectangle.
            QVERIFY2(form->mask().intersected(rect) == QRegion(rect), qPrintable(name));
            // Each pair is tested once, the later place against the earlier.
            for (int j = i + 1; j < places.size(); ++j)
                QVERIFY2(!rect.intersects(places.at(j).second),
                         qPrintable(name + " overlaps " + places.at(j).first));
            if (rim.isNull())
                continue;
            // A single pixel of the companion that is not fully transparent anywhere over a
            // control fails the row.
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    if (qAlpha(rim.pixel(x, y)) != 0)
                        QFAIL(qPrintable(name + " lies under the companion"));
        }
    }

    void devicePicturesAndSplash_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        // All ten device pictures must decode to 300 x 224; the splash has an invalid QSize, so it
        // only has to decode.
        for (const QString &device : kOldDevices + kNewDevices)
            QTest::newRow(qPrintable(device)) << device + ".jpg" << QSize(300, 224);
        QTest::newRow("splash") << "startup.jpg" << QSize();
    }
    void devicePicturesAndSplash() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        const QImage picture = DecodeJpegFile(kSkin + file);
        QVERIFY(!picture.isNull());
        if (size.isValid())
            QCOMPARE(picture.size(), size);
    }

    // Each newer device picture shows a device of its own: bright and varied
    // where the device stands, and unlike every other device picture there.
    void newDevicePicturesAreDrawn_data() {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("device");
        AddSkinRows([](const char *skin, const QString &folder) {
            for (const QString &device : kNewDevices)
                QTest::addRow("%s %s", skin, qPrintable(device)) << folder << device;
        });
    }
    void newDevicePicturesAreDrawn() {
        QFETCH(QString, skin);
        QFETCH(QString, device);
        const QImage picture = DevicePicture(device, skin);
        QVERIFY(!picture.isNull());
        // The bare stage is dark navy: the device brings light and colour.
        int bright = 0;
        QSet<int> colours;
        for (int y = kDeviceArea.top(); y <= kDeviceArea.bottom(); ++y)
            for (int x = kDeviceArea.left(); x <= kDeviceArea.right(); ++x) {
                const QRgb p = picture.pixel(x, y);
                // Pixels with a grey level below 120 count as bare stage and are skipped.
                if (qGray(p) < 120)
                    continue;
                ++bright;
                // Colours are reduced to 4 bits a channel and packed into 12 bits; for example,
                // (200, 100, 50) becomes 12, 6 and 3, giving key 3171.
                colours.insert((qRed(p) >> 4) << 8 | (qGreen(p) >> 4) << 4 | qBlue(p) >> 4);
            }
        const int area = kDeviceArea.width() * kDeviceArea.height();
        // The area is 300 x 170 = 51000 pixels, so more than 5100 must be bright, and at least 48
        // reduced colours must appear.
        QVERIFY2(bright > area / 10, qPrintable(QString("%1 bright pixels").arg(bright)));
        QVERIFY2(colours.size() >= 48, qPrintable(QString("%1 colours").arg(colours.size())));
        // The same device above another name differs by about 1, JPEG's noise.
        for (const QString &other : kOldDevices + kNewDevices) {
            // Each new picture is compared with all nine others, the old devices included.
            if (other == device)
                continue;
            const double difference =
                MeanDifference(picture, DevicePicture(other, skin), kDeviceArea);
            // The mean difference over the device area must be above 10, well clear of the
            // difference of about 1 that JPEG noise gives for an identical device.
            QVERIFY2(difference > 10,
                     qPrintable(QString("like %1: %2").arg(other).arg(difference)));
        }
    }

    // The main window's background captions the two drop-downs from above and
    // leaves the drop-downs' own places bare.
    void mainBackgroundCaptions_data() {
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("caption");
        QTest::newRow("device caption") << QRect(24, 338, 160, 18) << true;
        QTest::newRow("profile caption") << QRect(192, 338, 329, 18) << true;
        QTest::newRow("device drop-down") << QRect(24, 358, 160, 22) << false;
        QTest::newRow("profile drop-down") << QRect(192, 358, 329, 22) << false;
    }
    void mainBackgroundCaptions() {
        QFETCH(QRect, place);
        QFETCH(bool, caption);
        // Draws the main window's background from field 1 of its Img_Background entry in the light
        // skin; the result must be 792 x 566.
        const QImage background = CaptionedBackground(
            kSkin, QString(), GetSkinField(Entry("MainWindow", "Img_Background"), 1), 1);
        QCOMPARE(background.size(), QSize(792, 566));
        const Ink ink = InkIn(background, place);
        // A drop-down's place must hold no dark pixel at all.
        if (!caption) {
            QCOMPARE(ink.pixels, 0);
            return;
        }
        // The first dark column must fall within 3 pixels right of the place's left edge, which is
        // 24 to 27 for the device caption.
        QVERIFY2(ink.first >= place.left() && ink.first <= place.left() + 3,
                 "the caption starts over its drop-down's left edge");
        QVERIFY(ink.last < place.right());
        // Letters, not a bar or a smudge.
        QVERIFY2(ink.strokes >= 4, qPrintable(QString("%1 strokes").arg(ink.strokes)));
        // The dark pixels must cover less than a third of the place; for the device caption that
        // is fewer than 160 x 18 / 3 = 960.
        QVERIFY(ink.pixels < place.width() * place.height() / 3);
    }

    // The generator writes byte-identical files every time, in both skins
    // and at every scale.
    void generatorIsDeterministic() {
        // The generator writes fresh copies of both skins into a temporary folder, which are then
        // compared with the skins in the program folder.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QCOMPARE(test::runProgram(ORVO_SKINGEN, {out.path() + "/Skin", out.path() + "/SkinDark"}),
                 0);
        for (const QString &skin : {kSkin, kDarkSkin}) {
            // Takes the skin folder's last name ("Skin" or "SkinDark") to find its copy under the
            // temporary folder.
            const QString copy = out.path() + '/' + QDir(skin).dirName() + '/';
            QStringList files;
            for (QDirIterator it(skin, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                files << it.next().mid(skin.size());
            files.sort();
            // The x2 folder must be present, so the comparison covers the scaled files too.
            QVERIFY(files.contains("x2/Main_Back.bmp"));
            QStringList copied;
            for (QDirIterator it(copy, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                copied << it.next().mid(copy.size());
            copied.sort();
            // Both trees must hold the same files before their contents are compared byte for
            // byte.
            QCOMPARE(copied, files);
            for (const QString &name : files) {
                QFile a(skin + name), b(copy + name);
                QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
                QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
            }
        }
    }
};

QTEST_MAIN(DefaultSkin)
#include "tst_defaultskin.moc"
