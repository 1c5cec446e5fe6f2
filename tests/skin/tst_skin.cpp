// The skin loader: each applier with a small skin drawn here, the walk over
// a form's components, the error box, the mask and the remembered folder,
// and skins that are broken on purpose.
#include "skinkit.h"

#include "gui/controls/fixprogress.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"
#include "gui/controls/timage.h"
#include "gui/skin/skin.h"
#include "gui/skin/skinfield.h"
#include "gui/tform.h"
#include "platform/inifile.h"
#include "support/scriptedseam.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

using namespace orvo;
using skinkit::Frames;
using skinkit::Solid;

namespace {

// The exact message of the loader's error box; the SkinForm tests compare the box text recorded by
// the seam with it, so any change in that message has to be made here too.
const QString kErrorText = "Some Errors In Skin File.\nRe-install program may solve this problem!";
// One distinct colour per frame of a button strip. A test reads one pixel of the frame on screen
// and compares it with these to tell which frame is shown: kNormal when the button is enabled,
// kDisabled when field 9 turns it off.
const QColor kNormal(200, 0, 0), kHover(0, 200, 0), kDown(0, 0, 200), kDisabled(90, 90, 90);
// Colours for the checked strip; checked.bmp reuses kDown and kDisabled for its last two frames,
// so only its first two frames tell it apart from strip4.bmp.
const QColor kCheckedNormal(200, 200, 0), kCheckedHover(0, 200, 200);
// The key colour. Pixels of this colour in a shaped strip or in a mask picture are left out of the
// resulting region, as the shaped-button and mask tests check.
const QColor kMagenta(255, 0, 255);
// Where every control starts, so that "left as created" can be seen.
const QRect kCreated(3, 4, 17, 9);
// Marks an entry whose key is left out of the section.
const QString kNoKey = "<no key>";

// Samples (1,1) by default: inside every 10x8 frame and below row 0, which shaped.bmp paints
// magenta, so the sample is the frame's own colour.
QColor ColourOf(const QPixmap &pixmap, QPoint at = QPoint(1, 1)) {
    return pixmap.toImage().pixelColor(at);
}

} // namespace

// Adds nothing to TImage. It gives a component whose class name differs from TImage while still
// being one, which the class-skipping test needs.
class SubImage : public TImage {
    Q_OBJECT
public:
    using TImage::TImage;
};

// Keeps one skin folder for the whole run: initTestCase draws every picture into it once, and each
// test rewrites its Skin.ini. An applier called directly reads files from the folder remembered by
// the last SkinForm that found a skin, so Prepare runs SkinForm first.
class SkinLoader : public QObject {
    Q_OBJECT
    skinkit::SkinDir m_skin;
    // Built in init and deleted in cleanup, so boxes recorded by one test never count in the next.
    // Tests read its boxes list to see how many error boxes the loader raised and what they said.
    test::ScriptedSeam *m_seam = nullptr;

    // Writes the section with one key (or none) and remembers the folder, as
    // SkinForm does before its walk.
    bool Prepare(const QString &key, const QString &entry) {
        // The section is named "W" to match the section argument passed to every applier and the
        // form name used in the walk tests.
        QString ini = "[W]\n";
        // With kNoKey the section gets no line for the key at all, while "" writes the key with an
        // empty value; the data tables expect both to fail.
        if (entry != kNoKey)
            ini += key + "=" + entry + "\n";
        if (!m_skin.Ini(ini))
            return false;
        // A form with no components has nothing that can fail, so this SkinForm only records
        // m_skin's folder. Its result is returned so that a skin that was not found fails the
        // calling QVERIFY.
        TForm empty;
        empty.setObjectName("W");
        return SkinForm(empty, m_skin.folder());
    }
    // Builds a new reader on every call, so it sees the Skin.ini that Prepare has just written.
    IniFile Ini() const { return IniFile(m_skin.file("Skin.ini")); }

    // The control is owned by the form and named after its key. It starts at kCreated, so a row
    // expecting kCreated shows that the applier left the geometry alone.
    template <class T> T *Make(TForm &form, const QString &name) {
        auto *control = form.own(new T(&form));
        control->setObjectName(name);
        control->setGeometry(kCreated);
        return control;
    }

    // Columns shared by every applier's table: the entry text, and whether the applier should
    // return true.
    void Columns() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("ok");
    }

private slots:
    // Solid draws one colour; Frames draws equal frames side by side. A strip's width is therefore
    // frame count times frame width: strip4.bmp is 4 x 10 = 40 pixels.
    void initTestCase() {
        QVERIFY(m_skin.ok());
        // Colour (10,20,30) is checked later to tell this back.bmp apart from the one in another
        // folder.
        QVERIFY(m_skin.Picture("back.bmp", Solid(40, 30, QColor(10, 20, 30))));
        QVERIFY(m_skin.Picture("pic.jpg", Solid(20, 10, QColor(0, 128, 255)), "JPG"));
        QVERIFY(m_skin.Picture("strip4.bmp", Frames({kNormal, kHover, kDown, kDisabled}, 10, 8)));
        // Three frames: enough when fields 13 to 15 are 0, too few when they are 1, as the button
        // rows show.
        QVERIFY(m_skin.Picture("strip3.bmp", Frames({kNormal, kHover, kDown}, 10, 8)));
        QVERIFY(m_skin.Picture("checked.bmp",
                               Frames({kCheckedNormal, kCheckedHover, kDown, kDisabled}, 10, 8)));
        // A single frame, too narrow to serve as a checked strip.
        QVERIFY(m_skin.Picture("checked1.bmp", Frames({kCheckedNormal}, 10, 8)));
        // Five 10-pixel frames; the animated rows read FrameCount back as 5.
        QVERIFY(m_skin.Picture(
            "anim.bmp", Frames({Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::yellow}, 10, 8)));
        // 55 pixels is not a multiple of the 10-pixel frame width, so the animation strip is
        // refused.
        QVERIFY(m_skin.Picture("anim55.bmp", Solid(55, 8, Qt::cyan)));
        // Row 0 of the first frame turns to the key colour, so the shaped button's mask should be
        // that 10x8 frame minus its top row.
        QImage shaped = Frames({kNormal, kHover, kDown}, 10, 8);
        for (int x = 0; x < 10; ++x)
            shaped.setPixelColor(x, 0, kMagenta);
        QVERIFY(m_skin.Picture("shaped.bmp", shaped));
        QVERIFY(m_skin.Picture("thumb.bmp", Frames({kNormal, kHover, kDown}, 12, 20)));
        QVERIFY(m_skin.Picture("up.bmp", Frames({kNormal, kHover, kDown}, 12, 12)));
        QVERIFY(m_skin.Picture("down.bmp", Frames({kNormal, kHover, kDown}, 12, 12)));
        QVERIFY(m_skin.Picture("track.bmp", Solid(12, 16, Qt::gray)));
        QVERIFY(m_skin.Picture("lback.bmp", Solid(8, 8, QColor(50, 60, 70))));
        QVERIFY(m_skin.Picture("lbottom.bmp", Solid(100, 3, Qt::darkGray)));
        QVERIFY(m_skin.Picture("pthumb.bmp", Frames({kNormal, kHover, kDown}, 10, 16)));
        QVERIFY(m_skin.Picture("prange.bmp", Solid(4, 6, Qt::yellow)));
        // At 200x16, this background decides the bar's size, because the progress entries leave
        // fields 6 and 7 empty.
        QVERIFY(m_skin.Picture("pback.bmp", Solid(200, 16, Qt::lightGray)));
        QVERIFY(m_skin.Picture("pstart.bmp", Frames({kNormal, kHover, kDown}, 6, 16)));
        QVERIFY(m_skin.Picture("pstop.bmp", Frames({kNormal, kHover, kDown}, 6, 16)));
        // A BMP cut short. Every row that uses it expects the load to fail.
        QVERIFY(m_skin.Write("trunc.bmp", skinkit::TruncatedBmp()));
        // Named .jpg but holding no picture, so the image applier has to fail on its content
        // rather than on a missing file.
        QVERIFY(m_skin.Write("notjpeg.jpg", "\xff\xd8 this is no picture"));
    }
    // A fresh seam for each test function.
    void init() { m_seam = new test::ScriptedSeam; }
    void cleanup() {
        delete m_seam;
        m_seam = nullptr;
    }

    // --- TImage -----------------------------------------------------------

    void image_data() {
        Columns();
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QSize>("picture");
        const QRect placed(5, 6, 40, 30);
        // Fields counted from 1: the picture first, x, y, width and height in fields 4 to 7, and
        // field 8 for visibility.
        QTest::newRow("picture") << "back.bmp,,,5,6,40,30,1,0,0,1,," << true << placed << true
                                 << QSize(40, 30);
        QTest::newRow("jpeg picture") << "pic.jpg,,,1,2,20,10,1,1,0,0,," << true
                                      << QRect(1, 2, 20, 10) << true << QSize(20, 10);
        QTest::newRow("hidden by field 8")
            << "back.bmp,,,5,6,40,30,0,0,0,0,," << true << placed << false << QSize(40, 30);
        // "Clear" keeps geometry and visibility but drops the picture. An invalid QSize here
        // stands for the null picture that image() compares as 0x0.
        QTest::newRow("Clear") << "Clear" << true << kCreated << true << QSize();
        // "Invisible" succeeds, zeroes the geometry and hides the image.
        QTest::newRow("Invisible") << "Invisible" << true << QRect(0, 0, 0, 0) << false << QSize();
        // Keywords are case sensitive: lower-case forms fail like any other word and leave the 2x2
        // picture untouched.
        QTest::newRow("lower-case invisible")
            << "invisible" << false << kCreated << true << QSize(2, 2);
        QTest::newRow("lower-case clear") << "clear" << false << kCreated << true << QSize(2, 2);
        QTest::newRow("Wrong") << "Wrong" << false << kCreated << true << QSize(2, 2);
        QTest::newRow("missing key") << kNoKey << false << kCreated << true << QSize(2, 2);
        QTest::newRow("empty value") << "" << false << kCreated << true << QSize(2, 2);
        // On a failure the image stays at kCreated and keeps its old picture: nothing is applied
        // partway.
        QTest::newRow("missing picture")
            << "gone.bmp,,,5,6,40,30,1,0,0,0,," << false << kCreated << true << QSize(2, 2);
        QTest::newRow("truncated bmp")
            << "trunc.bmp,,,5,6,40,30,1,0,0,0,," << false << kCreated << true << QSize(2, 2);
        QTest::newRow("jpeg that is none")
            << "notjpeg.jpg,,,5,6,40,30,1,0,0,0,," << false << kCreated << true << QSize(2, 2);
    }
    void image() {
        QFETCH(QString, entry);
        QFETCH(bool, ok);
        QFETCH(QRect, geometry);
        QFETCH(bool, visible);
        QFETCH(QSize, picture);
        TForm form;
        auto *image = Make<TImage>(form, "Img_A");
        // A 2x2 white picture set before skinning. Rows expecting QSize(2,2) prove that a failed
        // load kept it.
        image->setPicture(QPixmap::fromImage(Solid(2, 2, Qt::white)));
        QVERIFY(Prepare("Img_A", entry));
        QCOMPARE(SkinImage(image, "W", Ini()), ok);
        QCOMPARE(image->geometry(), geometry);
        QCOMPARE(!image->isHidden(), visible);
        // An invalid size in the data maps to 0x0, the size of a null pixmap.
        QCOMPARE(image->picture().size(), picture.isValid() ? picture : QSize(0, 0));
    }

    void imageFields() {
        TForm form;
        // Starts at 10x10 so the resize from fields 13 and 14 can be seen.
        form.resize(10, 10);
        auto *image = Make<TImage>(form, "Img_A");
        // Field 9 = 0 disables the image, field 11 = 1 makes it transparent, and fields 13 and 14
        // = 1 make the form take the picture's size.
        QVERIFY(Prepare("Img_A", "back.bmp,,,5,6,40,30,1,0,0,1,,1,1,"));
        QVERIFY(SkinImage(image, "W", Ini()));
        QVERIFY(!image->isEnabled());
        QVERIFY(image->transparent());
        // The pixel is the colour of back.bmp, so the picture really came from the file.
        QCOMPARE(image->picture().toImage().pixelColor(3, 3), QColor(10, 20, 30));
        QCOMPARE(form.size(), QSize(40, 30)); // fields 13 and 14: the form takes the size

        // Field 11 has no comma after it: it reads as empty, so false.
        QVERIFY(Prepare("Img_A", "back.bmp,,,5,6,40,30,1,1,0,1"));
        // Field 9 is now 1, so the image is enabled again.
        QVERIFY(SkinImage(image, "W", Ini()));
        QVERIFY(image->isEnabled());
        QVERIFY(!image->transparent());
        // Still 40x30: with fields 13 and 14 absent, nothing resizes the form, so it keeps the
        // size from the first call.
        QCOMPARE(form.size(), QSize(40, 30));
    }

    // --- TImageButton -----------------------------------------------------

    void imageButton_data() {
        Columns();
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QColor>("shown");
        // Field 12 is the tooltip; fields 13 to 15 set to 1 need all four frames of strip4.bmp.
        QTest::newRow("four frames") << "strip4.bmp,,,3,4,10,8,1,1,0,0,Play it,1,1,1," << true
                                     << QRect(3, 4, 10, 8) << true << kNormal;
        QTest::newRow("disabled by field 9") << "strip4.bmp,,,3,4,10,8,1,0,0,0,,1,1,1," << true
                                             << QRect(3, 4, 10, 8) << true << kDisabled;
        QTest::newRow("one frame") << "strip3.bmp,,,3,4,10,8,1,1,0,0,,0,0,0," << true
                                   << QRect(3, 4, 10, 8) << true << kNormal;
        // The move to (3,4) happens before the strip's width is checked, so the failed button is
        // moved and shown but keeps its created size.
        QTest::newRow("strip too narrow")
            << "strip3.bmp,,,3,4,10,8,1,1,0,0,,1,1,1," << false
            << QRect(QPoint(3, 4), kCreated.size()) << true << QColor();
        QTest::newRow("Invisible") << "Invisible" << true << QRect(0, 0, 0, 0) << false << QColor();
        // A button that fails before being placed stays at kCreated and hidden, whereas a failed
        // TImage in the image rows stays visible.
        QTest::newRow("lower-case invisible")
            << "invisible" << false << kCreated << false << QColor();
        QTest::newRow("Wrong") << "Wrong" << false << kCreated << false << QColor();
        QTest::newRow("missing key") << kNoKey << false << kCreated << false << QColor();
        QTest::newRow("empty value") << "" << false << kCreated << false << QColor();
        // A missing file fails before any placement, while a truncated file that exists fails only
        // after the move, as the next row shows.
        QTest::newRow("missing strip")
            << "gone.bmp,,,3,4,10,8,1,1,0,0,,1,1,1," << false << kCreated << false << QColor();
        QTest::newRow("truncated bmp") << "trunc.bmp,,,3,4,10,8,1,1,0,0,,1,1,1," << false
                                       << QRect(QPoint(3, 4), kCreated.size()) << true << QColor();
    }
    void imageButton() {
        QFETCH(QString, entry);
        QFETCH(bool, ok);
        QFETCH(QRect, geometry);
        QFETCH(bool, visible);
        QFETCH(QColor, shown);
        TForm form;
        auto *button = Make<TImageButton>(form, "TB_A");
        QVERIFY(Prepare("TB_A", entry));
        QCOMPARE(SkinImageButton(button, "W", Ini(), false, false, false), ok);
        QCOMPARE(button->geometry(), geometry);
        QCOMPARE(!button->isHidden(), visible);
        // Rows with an invalid colour skip the frame check.
        if (shown.isValid())
            QCOMPARE(ColourOf(button->CurrentImage()), shown);
    }

    void imageButtonHintShapeAndForcedFrames() {
        TForm form;
        auto *button = Make<TImageButton>(form, "TB_A");
        QVERIFY(Prepare("TB_A", "strip4.bmp,,,3,4,10,8,1,1,0,0,Play it,1,1,1,"));
        QVERIFY(SkinImageButton(button, "W", Ini(), false, false, false));
        QCOMPARE(button->toolTip(), QString("Play it"));
        // The mask stays empty because field 10 is 0: the button is not shaped.
        QVERIFY(button->mask().isEmpty());

        // Shaped: the magenta top row of the normal frame is cut away.
        QVERIFY(Prepare("TB_A", "shaped.bmp,,,3,4,10,8,1,1,1,0,,1,1,0,"));
        QVERIFY(SkinImageButton(button, "W", Ini(), false, false, false));
        // The symmetric difference is empty only if the mask equals the frame minus its magenta
        // top row.
        QVERIFY(button->mask().xored(QRegion(0, 1, 10, 7)).isEmpty());
        QCOMPARE(button->toolTip(), QString());

        // Three frames with no field asking for them: only forced frames fit.
        QVERIFY(Prepare("TB_A", "strip3.bmp,,,0,0,10,8,1,1,0,0,,0,0,0,"));
        QVERIFY(SkinImageButton(button, "W", Ini(), true, true, false));
        QVERIFY(!SkinImageButton(button, "W", Ini(), true, true, true));
    }

    // --- TCheckImageButton --------------------------------------------------

    void checkButton_data() {
        Columns();
        QTest::addColumn<bool>("checkedSet");
        // Field 2 is the checked strip. Field 12 holds two tooltips split at '#', the unchecked
        // one first.
        QTest::newRow("checked strip")
            << "strip4.bmp,checked.bmp,,3,4,10,8,0,1,0,0,keep off # keep on,1,1,1," << true << true;
        // "static" in field 2, in any case, means no checked strip; the call still succeeds.
        QTest::newRow("static") << "strip4.bmp,static,,3,4,10,8,0,1,0,0,,1,1,1," << true << false;
        QTest::newRow("static in mixed case")
            << "strip4.bmp,StAtIC,,3,4,10,8,0,1,0,0,,1,1,1," << true << false;
        QTest::newRow("checked strip too narrow")
            << "strip4.bmp,checked1.bmp,,3,4,10,8,1,1,0,0,,1,1,1," << false << false;
        QTest::newRow("missing checked strip")
            << "strip4.bmp,gone.bmp,,3,4,10,8,1,1,0,0,,1,1,1," << false << false;
        // The base strip is too narrow, so the whole call fails even though the checked strip is
        // good.
        QTest::newRow("base strip fails")
            << "strip3.bmp,checked.bmp,,3,4,10,8,1,1,0,0,,1,1,1," << false << false;
        QTest::newRow("Invisible") << "Invisible" << true << false;
        QTest::newRow("lower-case invisible") << "invisible" << false << false;
        QTest::newRow("missing key") << kNoKey << false << false;
    }
    void checkButton() {
        QFETCH(QString, entry);
        QFETCH(bool, ok);
        QFETCH(bool, checkedSet);
        TForm form;
        auto *button = Make<TCheckImageButton>(form, "TB_AS_Keep");
        QVERIFY(Prepare("TB_AS_Keep", entry));
        QCOMPARE(SkinCheckImageButton(button, "W", Ini()), ok);
        QCOMPARE(button->HasCheckedImages(), checkedSet);
        // Rows with field 8 = 0 still expect the button shown after a successful load.
        if (ok && entry != "Invisible") // ends visible whatever field 8 says
            QVERIFY(!button->isHidden());
    }

    // The state the owner set before skinning decides the frames shown after.
    void checkButtonKeepsItsState() {
        TForm form;
        auto *button = Make<TCheckImageButton>(form, "TB_AS_Keep");
        // Set before skinning, so the applier must take the current state into account.
        button->SetChecked(true);
        QVERIFY(Prepare("TB_AS_Keep",
                        "strip4.bmp,checked.bmp,,3,4,10,8,1,1,0,0, keep off # keep on ,1,1,1,"));
        QVERIFY(SkinCheckImageButton(button, "W", Ini()));
        QVERIFY(button->Checked());
        QCOMPARE(ColourOf(button->CurrentImage()), kCheckedNormal);
        QCOMPARE(button->toolTip(), QString("keep on"));
        // Unchecking after skinning switches both the frame and the tooltip.
        button->SetChecked(false);
        QCOMPARE(ColourOf(button->CurrentImage()), kNormal);
        QCOMPARE(button->toolTip(), QString("keep off"));
    }

    // --- TDynamicImageButton ------------------------------------------------

    void dynamicButton_data() {
        Columns();
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("loop");
        // Field 2 is the animation strip and field 13 the frame interval, read back as 40. With a
        // 1 in field 15 the second row's Loop reads true; with a 0 here it reads false.
        QTest::newRow("animation once")
            << "strip3.bmp,anim.bmp,,3,4,10,8,0,1,0,0,,40,0,0," << true << 5 << false;
        QTest::newRow("animation looping")
            << "strip4.bmp,anim.bmp,,3,4,10,8,1,1,0,0,,40,3000,1," << true << 5 << true;
        // "static", in any case, means no animation: FrameCount is 0 and the hover frame is used.
        QTest::newRow("static") << "strip3.bmp,static,,3,4,10,8,1,1,0,0,,,," << true << 0 << false;
        QTest::newRow("Static in mixed case")
            << "strip3.bmp,sTaTic,,3,4,10,8,1,1,0,0,,,," << true << 0 << false;
        QTest::newRow("animation no multiple of the width")
            << "strip3.bmp,anim55.bmp,,3,4,10,8,1,1,0,0,,40,0,0," << false << 0 << false;
        QTest::newRow("missing animation")
            << "strip3.bmp,gone.bmp,,3,4,10,8,1,1,0,0,,40,0,0," << false << 0 << false;
        // With static, a 1 in field 15 asks for a fourth frame that strip3.bmp lacks, so the call
        // fails.
        QTest::newRow("disabled frame promised but absent")
            << "strip3.bmp,static,,3,4,10,8,1,1,0,0,,,,1," << false << 0 << false;
        QTest::newRow("Invisible") << "Invisible" << true << 0 << false;
        QTest::newRow("lower-case invisible") << "invisible" << false << 0 << false;
        QTest::newRow("missing key") << kNoKey << false << 0 << false;
    }
    void dynamicButton() {
        QFETCH(QString, entry);
        QFETCH(bool, ok);
        QFETCH(int, frames);
        QFETCH(bool, loop);
        TForm form;
        auto *button = Make<TDynamicImageButton>(form, "TB_Play");
        QVERIFY(Prepare("TB_Play", entry));
        QCOMPARE(SkinDynamicImageButton(button, "W", Ini()), ok);
        QCOMPARE(button->FrameCount(), frames);
        QCOMPARE(button->Loop(), loop);
        // An animated button reports the interval and turns the hover frame off.
        if (frames > 0) {
            QCOMPARE(button->FrameInterval(), 40);
            QVERIFY(!button->ShowHoverImage());
        }
        // After success the button is shown and placed, even where field 8 is 0.
        if (ok && entry != "Invisible") {
            QVERIFY(!button->isHidden());
            QCOMPARE(button->geometry(), QRect(3, 4, 10, 8));
        }
        if (entry.contains("static", Qt::CaseInsensitive) && ok)
            QVERIFY(button->ShowHoverImage());
    }

    // --- TListPanel ---------------------------------------------------------

    void listPanel_data() {
        Columns();
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QRect>("geometry");
        // Fields 4 to 7 place the panel; field 13 names the track, field 14 the background and
        // field 15 the bottom picture.
        const QString tail = ",5,6,120,100,1,1,0,0,,track.bmp,lback.bmp,lbottom.bmp,";
        const QRect placed(5, 6, 120, 100);
        QTest::newRow("with arrows")
            << "thumb.bmp,up.bmp,down.bmp" + tail << true << true << true << placed;
        // Both arrow fields empty is allowed: the panel loads without up and down buttons.
        QTest::newRow("without arrows") << "thumb.bmp,," + tail << true << false << false << placed;
        // The bottom picture is optional.
        QTest::newRow("without bottom image")
            << "thumb.bmp,up.bmp,down.bmp,5,6,120,100,1,1,0,0,,track.bmp,lback.bmp," << true << true
            << true << placed;
        // A single arrow fails, and then neither arrow button exists.
        QTest::newRow("one arrow")
            << "thumb.bmp,up.bmp," + tail << false << true << false << placed;
        // A missing track fails before placement; the truncated background below fails after it.
        QTest::newRow("missing track")
            << "thumb.bmp,up.bmp,down.bmp,5,6,120,100,1,1,0,0,,gone.bmp,lback.bmp," << false
            << false << false << kCreated;
        QTest::newRow("missing thumb")
            << "gone.bmp,up.bmp,down.bmp" + tail << false << false << false << kCreated;
        QTest::newRow("truncated background")
            << "thumb.bmp,up.bmp,down.bmp,5,6,120,100,1,1,0,0,,track.bmp,trunc.bmp," << false
            << false << false << placed;
        QTest::newRow("Invisible") << "Invisible" << true << false << false << kCreated;
        QTest::newRow("lower-case invisible") << "invisible" << false << false << false << kCreated;
        QTest::newRow("missing key") << kNoKey << false << false << false << kCreated;
    }
    void listPanel() {
        QFETCH(QString, entry);
        QFETCH(bool, ok);
        QFETCH(bool, up);
        QFETCH(bool, down);
        QFETCH(QRect, geometry);
        TForm form;
        auto *list = Make<TListPanel>(form, "TP_ImageList");
        QVERIFY(Prepare("TP_ImageList", entry));
        QCOMPARE(SkinListPanel(list, "W", Ini()), ok);
        QCOMPARE(list->geometry(), geometry);
        QCOMPARE(list->UpButton() != nullptr, up);
        QCOMPARE(list->DownButton() != nullptr, down);
        if (ok) {
            QCOMPARE(list->isHidden(), entry == "Invisible");
            // A thumb exists after every success except "Invisible".
            QCOMPARE(list->Thumb() != nullptr, entry != "Invisible");
        }
    }

    // --- TFixProgress -------------------------------------------------------

    void fixProgress_data() {
        Columns();
        QTest::addColumn<bool>("markers");
        QTest::addColumn<QRect>("geometry");
        // Fields 1 to 3 name the thumb, range and background. Fields 6 and 7 are empty, so the
        // size comes from pback.bmp. Field 12 is the tooltip, and fields 13 and 14 are the
        // markers.
        const QString head = "pthumb.bmp,prange.bmp,pback.bmp,7,8,,,0,1,0,0,seek here,";
        const QRect placed(7, 8, 200, 16);
        QTest::newRow("with markers") << head + "pstart.bmp,pstop.bmp," << true << true << placed;
        QTest::newRow("without markers") << head + ",," << true << false << placed;
        // If one marker cannot be found, both are dropped and the load still succeeds.
        QTest::newRow("one marker missing")
            << head + "pstart.bmp,gone.bmp," << true << false << placed;
        // Without a trailing comma the last field reads as empty, as in the image test, so markers
        // are off.
        QTest::newRow("stop marker without comma")
            << head + "pstart.bmp,pstop.bmp" << true << false << placed;
        // An unreadable marker file, unlike a missing one, fails the whole load.
        QTest::newRow("truncated marker")
            << head + "pstart.bmp,trunc.bmp," << false << false << placed;
        // A missing background or range fails before the bar is placed.
        QTest::newRow("missing background")
            << "pthumb.bmp,prange.bmp,gone.bmp,7,8,,,1,1,0,0,,,," << false << false << kCreated;
        QTest::newRow("missing range")
            << "pthumb.bmp,gone.bmp,pback.bmp,7,8,,,1,1,0,0,,,," << false << false << kCreated;
        QTest::newRow("Invisible") << "Invisible" << true << false << QRect(0, 0, 0, 0);
        QTest::newRow("lower-case invisible") << "invisible" << false << false << kCreated;
        QTest::newRow("missing key") << kNoKey << false << false << kCreated;
    }
    void fixProgress() {
        QFETCH(QString, entry);
        QFETCH(bool, ok);
        QFETCH(bool, markers);
        QFETCH(QRect, geometry);
        TForm form;
        auto *bar = Make<TFixProgress>(form, "TP_Progress");
        QVERIFY(Prepare("TP_Progress", entry));
        QCOMPARE(SkinFixProgress(bar, "W", Ini()), ok);
        QCOMPARE(bar->geometry(), geometry);
        QCOMPARE(bar->HasMarkers(), markers);
        // Only rows that placed the bar check visibility and the tooltip.
        if (geometry == QRect(7, 8, 200, 16)) {
            QVERIFY(!bar->isHidden()); // field 8 says 0, but the bar ends visible
            QCOMPARE(bar->toolTip(), QString("seek here"));
        }
    }

    // --- SkinForm -----------------------------------------------------------

    void missingSkinFileIsSilent() {
        TForm form;
        form.setObjectName("W");
        auto *image = Make<TImage>(form, "Img_A");
        // Prepare leaves m_skin's folder as the remembered one.
        QVERIFY(Prepare("Img_A", "back.bmp,,,5,6,40,30,1,0,0,0,,"));
        skinkit::SkinDir empty;
        // A folder without Skin.ini makes SkinForm return false. It raises no box, changes no
        // component and keeps the previously remembered folder.
        QVERIFY(!SkinForm(form, empty.folder()));
        QVERIFY(m_seam->boxes.isEmpty());
        QCOMPARE(image->geometry(), kCreated);
        QCOMPARE(SkinFolder(), m_skin.folder()); // not forgotten
    }

    // The walk stops at the first failure, with one box: the components
    // before it are skinned, those after it are as created, and no mask.
    void firstFailureStopsTheWalk() {
        TForm form;
        form.setObjectName("W");
        // Created in this order, which the test relies on as the order of the walk.
        auto *first = Make<TImage>(form, "Img_First");
        auto *broken = Make<TDynamicImageButton>(form, "TB_Broken");
        auto *after = Make<TImage>(form, "Img_After");
        auto *afterButton = Make<TDynamicImageButton>(form, "TB_After");
        // Black everywhere, so a mask would be applied if the walk finished.
        QVERIFY(m_skin.Picture("mask.bmp", Solid(40, 30, Qt::black)));
        QVERIFY(m_skin.Ini("[W]\nMaskBmp=mask.bmp\n"
                           "Img_First=back.bmp,,,5,6,40,30,1,0,0,0,,\n"
                           "TB_Broken=strip3.bmp,anim55.bmp,,3,4,10,8,1,1,0,0,,40,0,0,\n"
                           "Img_After=back.bmp,,,5,6,40,30,1,0,0,0,,\n"
                           "TB_After=strip3.bmp,static,,3,4,10,8,1,1,0,0,,,,\n"));
        QVERIFY(!SkinForm(form, m_skin.folder()));
        QCOMPARE(m_seam->boxes.size(), 1);
        QCOMPARE(m_seam->boxes.first().kind, BoxKind::Error);
        QCOMPARE(m_seam->boxes.first().buttons, BoxButtons::Ok);
        QCOMPARE(m_seam->boxes.first().text, kErrorText);
        QCOMPARE(first->geometry(), QRect(5, 6, 40, 30));
        QCOMPARE(broken->geometry(), QRect(3, 4, 10, 8)); // its strip was applied
        QCOMPARE(after->geometry(), kCreated);
        // Never reached by the walk, so it has no picture.
        QVERIFY(after->picture().isNull());
        QCOMPARE(afterButton->geometry(), kCreated);
        // Hidden as created, unlike the visible state a successful load gives.
        QVERIFY(afterButton->isHidden());
        QVERIFY(form.mask().isEmpty());
    }

    // Only the exact six class names are skinned; other components, and a
    // subclass under its own name, are left alone even with a key.
    void otherClassesAreSkipped() {
        TForm form;
        form.setObjectName("W");
        // Not one of the skinned classes, so its key is ignored.
        auto *label = form.own(new QLabel("text", &form));
        label->setObjectName("Label_X");
        label->setGeometry(kCreated);
        // A component that is not a widget; the walk passes over it.
        auto *timer = form.own(new QTimer(&form));
        timer->setObjectName("Timer1");
        // Has a key but is skipped, because its class name is not TImage.
        auto *sub = Make<SubImage>(form, "Img_Sub");
        auto *image = Make<TImage>(form, "Img_A");
        QVERIFY(m_skin.Ini("[W]\nLabel_X=back.bmp,,,5,6,40,30,1,0,0,0,,\n"
                           "Img_Sub=back.bmp,,,5,6,40,30,1,0,0,0,,\n"
                           "Img_A=back.bmp,,,5,6,40,30,1,0,0,0,,\n"));
        QVERIFY(SkinForm(form, m_skin.folder()));
        QVERIFY(m_seam->boxes.isEmpty());
        QCOMPARE(label->geometry(), kCreated);
        QCOMPARE(sub->geometry(), kCreated);
        QVERIFY(sub->picture().isNull());
        QCOMPARE(image->geometry(), QRect(5, 6, 40, 30));
        QVERIFY(form.mask().isEmpty()); // no "MaskBmp": rectangular
    }

    void sectionAndKeysIgnoreCase() {
        TForm form;
        form.setObjectName("W");
        auto *image = Make<TImage>(form, "Img_A");
        // Lower-case section and mixed-case key still match "W" and "Img_A".
        QVERIFY(m_skin.Ini("[w]\nIMG_a=back.bmp,,,5,6,40,30,1,0,0,0,,\n"));
        QVERIFY(SkinForm(form, m_skin.folder()));
        QCOMPARE(image->geometry(), QRect(5, 6, 40, 30));
    }

    void mask_data() {
        QTest::addColumn<QString>("maskLine");
        QTest::addColumn<QRegion>("region"); // empty: no mask at all
        // The 60x40 form minus the 5x3 magenta corner drawn in mask().
        QTest::newRow("shape") << "MaskBmp=mask.bmp"
                               << QRegion(0, 0, 60, 40).subtracted(QRegion(0, 0, 5, 3));
        // An empty line leaves only the section header, so no mask is set.
        QTest::newRow("absent key") << "" << QRegion();
        // A missing or broken mask file leaves no mask, raises no box and still lets SkinForm
        // return true.
        QTest::newRow("missing file") << "MaskBmp=gone.bmp" << QRegion();
        QTest::newRow("truncated file") << "MaskBmp=trunc.bmp" << QRegion();
    }
    void mask() {
        QFETCH(QString, maskLine);
        QFETCH(QRegion, region);
        // Rewritten on every row, replacing the mask.bmp drawn by earlier tests.
        QImage shape = Solid(60, 40, Qt::black);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                shape.setPixelColor(x, y, kMagenta);
        QVERIFY(m_skin.Picture("mask.bmp", shape));
        TForm form;
        form.setObjectName("W");
        form.resize(60, 40);
        QVERIFY(m_skin.Ini("[W]\n" + maskLine + "\n"));
        QVERIFY(SkinForm(form, m_skin.folder()));
        // The symmetric difference is empty only when the mask equals the expected region,
        // including the empty one.
        QVERIFY(form.mask().xored(region).isEmpty());
        QVERIFY(m_seam->boxes.isEmpty());
    }

    // A wholly magenta mask leaves nothing of the window, not all of it.
    void wholeKeyColourMaskHidesTheWindow() {
        QVERIFY(m_skin.Picture("allkey.bmp", Solid(60, 40, kMagenta)));
        TForm form;
        form.setObjectName("W");
        form.resize(60, 40);
        QVERIFY(m_skin.Ini("[W]\nMaskBmp=allkey.bmp\n"));
        QVERIFY(SkinForm(form, m_skin.folder()));
        // The mask is not empty, yet it covers no part of the form's rectangle.
        QVERIFY(!form.mask().isEmpty());
        QVERIFY(form.mask().intersected(form.rect()).isEmpty());
    }

    // Paths are built on the folder of the last SkinForm that found a skin.
    void appliersUseTheRememberedFolder() {
        // A second folder whose back.bmp has colour (1,2,3), distinct from m_skin's.
        skinkit::SkinDir other;
        QVERIFY(other.Picture("back.bmp", Solid(40, 30, QColor(1, 2, 3))));
        QVERIFY(other.Ini("[W]\nImg_A=back.bmp,,,1,1,40,30,1,0,0,0,,\n"));
        TForm form;
        form.setObjectName("W");
        auto *image = Make<TImage>(form, "Img_A");
        QVERIFY(SkinForm(form, other.folder()));
        QCOMPARE(SkinFolder(), other.folder());
        QCOMPARE(image->picture().toImage().pixelColor(0, 0), QColor(1, 2, 3));
        // Prepare runs SkinForm on m_skin, which switches the remembered folder back, so the same
        // entry now loads m_skin's back.bmp.
        QVERIFY(Prepare("Img_A", "back.bmp,,,1,1,40,30,1,0,0,0,,"));
        QVERIFY(SkinImage(image, "W", Ini()));
        QCOMPARE(image->picture().toImage().pixelColor(0, 0), QColor(10, 20, 30));
    }

    // A skin file of random bytes is a faulty skin, not a crash.
    void randomBytesSkinFile() {
        // A fixed seed, so each run feeds the same bytes.
        QRandomGenerator random(1212);
        QByteArray noise(4096, '\0');
        for (char &c : noise)
            c = char(random.bounded(256));
        QVERIFY(m_skin.Write("Skin.ini", noise));
        TForm form;
        form.setObjectName("MainWindow");
        auto *list = Make<TListPanel>(form, "TP_ImageList");
        Make<TImage>(form, "Img_Background");
        // Garbage counts as a found skin that fails: false, with exactly one error box, and the
        // panel is left as created.
        QVERIFY(!SkinForm(form, m_skin.folder()));
        QCOMPARE(m_seam->boxes.size(), 1);
        QCOMPARE(m_seam->boxes.first().text, kErrorText);
        QCOMPARE(list->geometry(), kCreated);

        TForm bare; // nothing to skin: nothing can fail
        bare.setObjectName("MainWindow");
        QVERIFY(SkinForm(bare, m_skin.folder()));
    }
};

// Runs initTestCase once, then init, the test and cleanup around each test function, under a
// QApplication.
QTEST_MAIN(SkinLoader)
#include "tst_skin.moc"
