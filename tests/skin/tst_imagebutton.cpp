// Image buttons: frame cutting, shapes, pointer states, check sets and hints,
// and the hover animation, driven by real mouse events through the window.
#include "controlkit.h"

#include "gui/controls/imagebutton.h"
#include "gui/skin/skinclassname.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace orvo;
using controlkit::PaintedAt;
using controlkit::Strip;

namespace {

// The four state colours differ from one another, so a single sampled pixel tells which frame a
// button is painting. kCentre, at (15, 15), lies well inside a 30x30 button and clear of the
// two-pixel focus frame.
const QColor kNormal(200, 0, 0);
const QColor kHover(0, 200, 0);
const QColor kDown(0, 0, 200);
const QColor kDisabled(100, 100, 100);
const QColor kMagenta(255, 0, 255);
const QPoint kCentre(15, 15);

// The three-frame strip of a dynamic button (normal, hover, down).
QImage ButtonStrip(int w = 30, int h = 30) {
    // Strip lays the frames side by side, each w pixels wide. With the default sizes this gives a
    // 90-pixel strip of three 30-pixel frames, which is the "90 wide" the row names and the width
    // checks refer to.
    return Strip({kNormal, kHover, kDown}, w, h);
}

// Invoking timeout through the meta-object advances the animation by exactly one step, at once,
// without waiting for the timer's interval. A failed QVERIFY here returns only from this helper,
// but it still marks the running test as failed.
void Tick(TDynamicImageButton &button) {
    QVERIFY(QMetaObject::invokeMethod(button.AnimationTimer(), "timeout"));
}

} // namespace

// This subclass adds nothing. skinClassNames uses it to show that SkinClassName reports the
// subclass's own name rather than the name of TImageButton.
class SubclassedButton : public TImageButton {
    Q_OBJECT
public:
    using TImageButton::TImageButton;
};

// Each test gets a fresh, shown window from init and loses it in cleanup. Buttons are made as
// children of that window, so deleting the window also deletes every button a test created.
class ImageButtons : public QObject {
    Q_OBJECT
    controlkit::MessageLog *m_window = nullptr;

    // The button is placed at (100, 100) so that points just outside it, even at negative button
    // coordinates, still fall inside the window. The parking point (5, 5) is then never over a
    // button.
    template <class T> T *Make() {
        auto *button = new T(m_window);
        button->move(100, 100);
        return button;
    }

private slots:
    // The pointer is parked at (5, 5) after showing the window, so no test starts with the pointer
    // already over a button, and an enter happens only when a test moves onto one.
    void init() {
        m_window = new controlkit::MessageLog;
        QVERIFY(controlkit::ShowAndWait(m_window));
        QTest::mouseMove(m_window, QPoint(5, 5));
    }
    // Resetting the pointer means a test that runs without init fails on a null window rather than
    // on a deleted one.
    void cleanup() {
        delete m_window;
        m_window = nullptr;
    }

    // Each button is parented to the window through Make, so none of them needs to be deleted
    // here.
    void skinClassNames() {
        QCOMPARE(SkinClassName(Make<TImageButton>()), QString("TImageButton"));
        QCOMPARE(SkinClassName(Make<TCheckImageButton>()), QString("TCheckImageButton"));
        QCOMPARE(SkinClassName(Make<TDynamicImageButton>()), QString("TDynamicImageButton"));
        QCOMPARE(SkinClassName(Make<SubclassedButton>()), QString("SubclassedButton"));
    }

    // Each state's frame, seen through the pointer: hover on entry, down on
    // press, normal after leaving, disabled after SetButtonEnabled(false).
    void cutFrames_data() {
        // The three flags say which optional frames follow the normal frame in the strip, in the
        // order hover, down, disabled. A state whose frame is not requested shows the normal frame
        // instead. In "hover and disabled, down skipped", for example, the third 30-pixel frame is
        // read as disabled, not as down.
        QTest::addColumn<QList<QColor>>("strip");
        QTest::addColumn<bool>("hasHover");
        QTest::addColumn<bool>("hasDown");
        QTest::addColumn<bool>("hasDisabled");
        QTest::addColumn<QList<QColor>>("shown"); // normal, hover, down, disabled
        QTest::newRow("90 wide, hover and down")
            << QList<QColor>{kNormal, kHover, kDown} << true << true << false
            << QList<QColor>{kNormal, kHover, kDown, kNormal};
        QTest::newRow("all four") << QList<QColor>{kNormal, kHover, kDown, kDisabled} << true
                                  << true << true
                                  << QList<QColor>{kNormal, kHover, kDown, kDisabled};
        QTest::newRow("down only") << QList<QColor>{kNormal, kDown} << false << true << false
                                   << QList<QColor>{kNormal, kNormal, kDown, kNormal};
        QTest::newRow("disabled only")
            << QList<QColor>{kNormal, kDisabled} << false << false << true
            << QList<QColor>{kNormal, kNormal, kNormal, kDisabled};
        QTest::newRow("hover and disabled, down skipped")
            << QList<QColor>{kNormal, kHover, kDisabled} << true << false << true
            << QList<QColor>{kNormal, kHover, kNormal, kDisabled};
        // Three frames are given but only hover is requested. The third frame is ignored, so the
        // down state paints kNormal, not kDown.
        QTest::newRow("strip longer than needed")
            << QList<QColor>{kNormal, kHover, kDown} << true << false << false
            << QList<QColor>{kNormal, kHover, kNormal, kNormal};
    }
    void cutFrames() {
        QFETCH(QList<QColor>, strip);
        QFETCH(bool, hasHover);
        QFETCH(bool, hasDown);
        QFETCH(bool, hasDisabled);
        QFETCH(QList<QColor>, shown);
        auto *button = Make<TImageButton>();
        QVERIFY(button->isHidden());
        // The arguments are the strip, the frame width and height, the shaped flag, then hasHover,
        // hasDown and hasDisabled. The button stays hidden until a cut succeeds; success gives it
        // the frame size and shows it.
        QVERIFY(
            button->SetImage(Strip(strip, 30, 30), 30, 30, false, hasHover, hasDown, hasDisabled));
        QCOMPARE(button->size(), QSize(30, 30));
        QVERIFY(button->isVisible());
        QCOMPARE(PaintedAt(button, kCentre), shown[0]);
        QTest::mouseMove(button, kCentre);
        QCOMPARE(PaintedAt(button, kCentre), shown[1]);
        QTest::mousePress(button, Qt::LeftButton, {}, kCentre);
        QCOMPARE(PaintedAt(button, kCentre), shown[2]);
        QTest::mouseRelease(button, Qt::LeftButton, {}, kCentre);
        // After the release the pointer is still inside and the hover frame remains. Only moving
        // out to the window brings back the normal frame.
        QTest::mouseMove(m_window, QPoint(5, 5));
        QCOMPARE(PaintedAt(button, kCentre), shown[0]);
        // SetButtonEnabled switches the frame at once, without any pointer event, and turning it
        // back on restores normal.
        button->SetButtonEnabled(false);
        QCOMPARE(PaintedAt(button, kCentre), shown[3]);
        button->SetButtonEnabled(true);
        QCOMPARE(PaintedAt(button, kCentre), shown[0]);
    }

    void refusedStripChangesNothing_data() {
        QTest::addColumn<QImage>("bitmap");
        QTest::addColumn<bool>("hasDisabled");
        // Four frames of 30 need 120 pixels, but this strip has only 90. In the "no bitmap" row
        // hasDisabled is false, so the null image alone causes the refusal.
        QTest::newRow("90 wide for four frames") << ButtonStrip() << true;
        QTest::newRow("no bitmap") << QImage() << false;
    }
    void refusedStripChangesNothing() {
        QFETCH(QImage, bitmap);
        QFETCH(bool, hasDisabled);
        // A refused first cut leaves the button hidden, because showing happens only on success.
        auto *fresh = Make<TImageButton>();
        QVERIFY(!fresh->SetImage(bitmap, 30, 30, false, true, true, hasDisabled));
        QVERIFY(fresh->isHidden());

        // The colours here are only markers: this button's normal frame happens to be painted in
        // kDisabled. It is 20x20 so that a changed size would show up.
        auto *button = Make<TImageButton>();
        QVERIFY(button->SetImage(Strip({kDisabled, kHover}, 20, 20), 20, 20, false, true, false,
                                 false));
        QVERIFY(!button->SetImage(bitmap, 30, 30, false, true, true, hasDisabled));
        QCOMPARE(button->size(), QSize(20, 20));
        QVERIFY(button->isVisible());
        // Size, visibility, the normal frame and the working hover frame all survive, so the
        // refused call left the earlier frame set untouched.
        QCOMPARE(PaintedAt(button, QPoint(5, 5)), kDisabled);
        QTest::mouseMove(button, QPoint(5, 5));
        QCOMPARE(PaintedAt(button, QPoint(5, 5)), kHover);
    }

    // A shaped button whose normal frame has a magenta border of 1 pixel.
    void shapedBorderIgnoresPresses_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("reachesButton");
        QTest::newRow("top border") << QPoint(15, 0) << false;
        QTest::newRow("left border") << QPoint(0, 15) << false;
        QTest::newRow("right border") << QPoint(29, 15) << false;
        QTest::newRow("bottom border") << QPoint(15, 29) << false;
        QTest::newRow("just inside the border") << QPoint(1, 1) << true;
        QTest::newRow("centre") << kCentre << true;
    }
    void shapedBorderIgnoresPresses() {
        QFETCH(QPoint, at);
        QFETCH(bool, reachesButton);
        QImage strip = ButtonStrip();
        QPainter painter(&strip);
        painter.setPen(kMagenta);
        // A one-pixel rectangle from (0, 0) to (29, 29) covers columns 0 and 29 and rows 0 and 29
        // of the first 30-pixel frame only. That is the outermost ring of the normal frame; (1, 1)
        // is the first pixel inside it.
        painter.drawRect(0, 0, 29, 29);
        painter.end();
        auto *button = Make<TImageButton>();
        QVERIFY(button->SetImage(strip, 30, 30, true, true, true, false));
        QVERIFY(button->Shaped());
        // A press on the border is not taken by the shaped button and reaches the window, which
        // counts it. A press inside is taken by the button, so the window's count stays at zero.
        QTest::mousePress(button, Qt::LeftButton, {}, at);
        QCOMPARE(button->Pressed(), reachesButton);
        QCOMPARE(m_window->presses, reachesButton ? 0 : 1);
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);

        // Cut again without a shape: the border is the button's once more.
        QVERIFY(button->SetImage(strip, 30, 30, false, true, true, false));
        // After the unshaped cut, even the border pixels press the button. This shows the shape is
        // rebuilt, not kept, on each SetImage.
        QTest::mousePress(button, Qt::LeftButton, {}, at);
        QVERIFY(button->Pressed());
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    }

    // Press inside, move away while held, release: only a release over the
    // button counts; positions left of or above it are outside too.
    void releaseRule_data() {
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<bool>("inside");
        QTest::newRow("over the button") << kCentre << true;
        QTest::newRow("left of the button") << QPoint(-5, 15) << false;
        QTest::newRow("above the button") << QPoint(15, -5) << false;
        QTest::newRow("right of the button") << QPoint(35, 15) << false;
        QTest::newRow("below the button") << QPoint(15, 30) << false;
    }
    void releaseRule() {
        QFETCH(QPoint, releaseAt);
        QFETCH(bool, inside);
        auto *button = Make<TImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        int clicks = 0;
        // The flag starts at the opposite of the expected value, so the comparison below fails if
        // mouseUp is never emitted.
        bool insideAtRelease = !inside;
        QColor shownAtRelease;
        connect(button, &TImageButton::clicked, this, [&] { ++clicks; });
        // The values sampled during mouseUp show that, by the time it is emitted, Inside already
        // matches the release position and the current frame is hover or normal, not down.
        connect(button, &TImageButton::mouseUp, this, [&] {
            insideAtRelease = button->Inside();
            shownAtRelease = button->CurrentImage().toImage().pixelColor(kCentre);
        });
        QTest::mouseMove(button, kCentre);
        QTest::mousePress(button, Qt::LeftButton, {}, kCentre);
        QVERIFY(button->Pressed());
        // Moving while the button is held updates Inside. In the "below" row, y = 30 is one past
        // the last row of a 30-high button, so the bottom edge is exclusive.
        QTest::mouseMove(button, releaseAt);
        QTest::mouseRelease(button, Qt::LeftButton, {}, releaseAt);
        QCOMPARE(insideAtRelease, inside);
        QCOMPARE(shownAtRelease, inside ? kHover : kNormal);
        QCOMPARE(button->Inside(), inside);
        QVERIFY(!button->Pressed());
        // clicked fires only for a release over the button. A release outside still clears Pressed
        // and still emits mouseUp.
        QCOMPARE(clicks, inside ? 1 : 0);
        QCOMPARE(PaintedAt(button, kCentre), inside ? kHover : kNormal);
    }

    void otherButtonsDoNotPress() {
        auto *button = Make<TImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        int downs = 0;
        connect(button, &TImageButton::mouseDown, this, [&] { ++downs; });
        QTest::mouseMove(button, kCentre);
        // A right press emits mouseDown but does not press the button, so the hover frame stays
        // and no down frame appears.
        QTest::mousePress(button, Qt::RightButton, {}, kCentre);
        QCOMPARE(downs, 1);
        QVERIFY(!button->Pressed());
        QCOMPARE(PaintedAt(button, kCentre), kHover);
        QTest::mouseRelease(button, Qt::RightButton, {}, kCentre);
    }

    void disabledButton() {
        auto *button = Make<TImageButton>();
        QVERIFY(button->SetImage(Strip({kNormal, kHover, kDown, kDisabled}, 30, 30), 30, 30, false,
                                 true, true, true));
        button->SetButtonEnabled(false);
        QVERIFY(!button->isEnabled());
        QTest::mouseMove(button, kCentre);
        QVERIFY(button->Inside()); // entering does not consult the enabled state
        // The disabled button is entered but not pressed. Its frame stays disabled whether the
        // pointer is over it or has left.
        QTest::mousePress(button, Qt::LeftButton, {}, kCentre);
        QVERIFY(!button->Pressed());
        QTest::mouseRelease(button, Qt::LeftButton, {}, kCentre);
        QTest::mouseMove(m_window, QPoint(5, 5));
        QVERIFY(!button->Inside());
        QCOMPARE(PaintedAt(button, kCentre), kDisabled);
    }

    // The keys that press a focused button, and those that do not.
    void keysPress_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        // Space, Return and keypad Enter each click an enabled button. Return with Control, a
        // letter, or any key on a disabled button gives no click.
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << true << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << true << 1;
        QTest::newRow("Enter on the keypad")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << 1;
        QTest::newRow("Ctrl+Return is the window's")
            << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << true << 0;
        QTest::newRow("disabled") << int(Qt::Key_Space) << 0 << false << 0;
    }
    void keysPress() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        auto *button = Make<TImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        button->SetButtonEnabled(enabled);
        int clicks = 0;
        connect(button, &TImageButton::clicked, this, [&] { ++clicks; });
        // The key is sent straight to the button, so the test does not depend on which widget has
        // focus.
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTEST(clicks, "clicks");
    }

    // Tab reaches a button, a click does not take the focus; the focused
    // button shows a two-pixel frame in the window's highlight colour.
    void focusFrame() {
        // The highlight colour is set on the window, and the child button inherits it through
        // palette propagation; that inherited colour is what the focus frame must use.
        QPalette skinned = m_window->palette();
        skinned.setColor(QPalette::Highlight, QColor(44, 108, 168));
        m_window->setPalette(skinned);
        auto *button = Make<TImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        // With Qt::TabFocus a mouse click does not move focus to the button, which the check after
        // the click confirms.
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        m_window->activateWindow();
        // hasFocus is true only in the active window, so the focus checks below need the window to
        // be active first.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::mouseClick(button, Qt::LeftButton, {}, kCentre);
        QVERIFY(!button->hasFocus());
        QTest::mouseMove(m_window, QPoint(5, 5));
        // Two pixels on each side are sampled at the midpoint: columns 0, 1, 28, 29 and rows 0, 1,
        // 28, 29. Without focus they show the normal frame; with focus they show the highlight.
        // Column 2 stays normal, so the frame is exactly two pixels wide.
        const QList<QPoint> frame{QPoint(0, 15), QPoint(1, 15), QPoint(28, 15), QPoint(29, 15),
                                  QPoint(15, 0), QPoint(15, 1), QPoint(15, 28), QPoint(15, 29)};
        for (const QPoint p : frame)
            QCOMPARE(PaintedAt(button, p), kNormal);
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        for (const QPoint p : frame)
            QCOMPARE(PaintedAt(button, p), QColor(44, 108, 168));
        QCOMPARE(PaintedAt(button, QPoint(2, 15)), kNormal);
        QCOMPARE(PaintedAt(button, kCentre), kNormal);
    }

    void checkedHints_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("uncheckedTip");
        QTest::addColumn<QString>("checkedTip");
        // The text is split at the first '#', and each side is trimmed: "Keep # Stretch" gives
        // "Keep" and "Stretch". Later '#' marks stay in the checked tip. Text without a '#'
        // becomes the trimmed checked tip, with an empty unchecked tip.
        QTest::newRow("two words") << "Keep # Stretch"
                                   << "Keep"
                                   << "Stretch";
        QTest::newRow("three parts") << "Keep#Stretch#Fill"
                                     << "Keep"
                                     << "Stretch#Fill";
        QTest::newRow("no mark") << " Keep "
                                 << ""
                                 << "Keep";
    }
    void checkedHints() {
        QFETCH(QString, text);
        auto *button = Make<TCheckImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        button->SetHints(text);
        button->SetChecked(true);
        QTEST(button->toolTip(), "checkedTip");
        button->SetChecked(false);
        QTEST(button->toolTip(), "uncheckedTip");
    }

    void checkedImages() {
        const QColor cNormal(250, 250, 0), cHover(0, 250, 250), cDisabled(50, 50, 50);
        // SetCheckedImage takes the strip and then hasHover, hasDown and hasDisabled. It cuts
        // frames at the width set by SetImage, so it is refused on a button that has no frames
        // yet.
        auto *button = Make<TCheckImageButton>();
        const QImage checked = Strip({cNormal, cHover, cDisabled}, 30, 30);
        QVERIFY(!button->SetCheckedImage(checked, true, false, true)); // before SetImage
        QVERIFY(button->SetImage(Strip({kNormal, kHover, kDown, kDisabled}, 30, 30), 30, 30, false,
                                 true, true, true));
        QVERIFY(!button->SetCheckedImage(QImage(), true, false, true));
        QVERIFY(!button->SetCheckedImage(checked, true, true, true)); // 90 < 4 x 30
        // None of the refused calls left a checked set behind.
        QVERIFY(!button->HasCheckedImages());
        QVERIFY(button->SetCheckedImage(checked, true, false, true));
        QCOMPARE(PaintedAt(button, kCentre), kNormal); // display follows SetChecked only

        button->SetChecked(true);
        QVERIFY(button->Checked());
        QCOMPARE(PaintedAt(button, kCentre), cNormal);
        QTest::mouseMove(button, kCentre);
        QCOMPARE(PaintedAt(button, kCentre), cHover);
        QTest::mousePress(button, Qt::LeftButton, {}, kCentre);
        QCOMPARE(PaintedAt(button, kCentre), cNormal); // no checked down frame
        QTest::mouseRelease(button, Qt::LeftButton, {}, kCentre);
        button->SetChecked(false);
        QCOMPARE(PaintedAt(button, kCentre), kHover); // still inside
        // The plain QWidget setEnabled is used here, and SetChecked(true) afterwards still paints
        // the checked disabled frame.
        button->setEnabled(false);
        button->SetChecked(true);
        QCOMPARE(PaintedAt(button, kCentre), cDisabled);
    }

    // Loading a skin again while checked keeps the checked and unchecked
    // sets apart.
    void reloadWhileChecked() {
        const QColor a1(10, 10, 10), b1(20, 20, 20), a2(30, 30, 30), b2(40, 40, 40);
        auto *button = Make<TCheckImageButton>();
        // These are single-frame strips with no optional frames, so each colour identifies which
        // set and which load is being painted.
        QVERIFY(button->SetImage(Strip({a1}, 30, 30), 30, 30, false, false, false, false));
        QVERIFY(button->SetCheckedImage(Strip({b1}, 30, 30), false, false, false));
        button->SetChecked(true);
        QCOMPARE(PaintedAt(button, kCentre), b1);

        QVERIFY(button->SetImage(Strip({a2}, 30, 30), 30, 30, false, false, false, false));
        QVERIFY(button->SetCheckedImage(Strip({b2}, 30, 30), false, false, false));
        // Setting the unchanged checked state again repaints from the newly loaded checked set.
        // Showing b2, then a2, proves that each reload went to its own set.
        button->SetChecked(button->Checked());
        QCOMPARE(PaintedAt(button, kCentre), b2);
        button->SetChecked(false);
        QCOMPARE(PaintedAt(button, kCentre), a2);
    }

    void checkedWithoutCheckedSet() {
        auto *button = Make<TCheckImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        // Refusing a null image leaves no checked set. The checked button keeps painting its
        // unchecked frames, while the tooltip still follows the checked state.
        QVERIFY(!button->SetCheckedImage(QImage(), true, true, false)); // a "static" entry
        button->SetHints("Off#On");
        button->SetChecked(true);
        QCOMPARE(PaintedAt(button, kCentre), kNormal);
        QCOMPARE(button->toolTip(), QString("On"));
        QTest::mouseMove(button, kCentre);
        QCOMPARE(PaintedAt(button, kCentre), kHover);
    }

    void framesCut_data() {
        QTest::addColumn<int>("stripWidth");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("frames");
        // Frames are cut at the button width of 60, not at the 40 passed as the interval: 300 / 60
        // gives 5 frames, while 310 is not a multiple of 60 and is refused. A single 60-wide frame
        // is accepted.
        QTest::newRow("300 on a 60-wide button") << 300 << true << 5;
        QTest::newRow("310 on a 60-wide button") << 310 << false << 2;
        QTest::newRow("one frame") << 60 << true << 1;
    }
    void framesCut() {
        QFETCH(int, stripWidth);
        QFETCH(bool, accepted);
        auto *button = Make<TDynamicImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(60, 20), 60, 20, false, true, true, false));
        // This baseline of two frames, a 70 ms interval and a 700 ms pause makes a refusal
        // visible: the count, interval, pause and looping all stay as they were.
        QVERIFY(button->SetFrames(Strip({Qt::white, Qt::black}, 60, 20), 70, 700));
        QImage strip(stripWidth, 20, QImage::Format_RGB32);
        strip.fill(Qt::cyan);
        QCOMPARE(button->SetFrames(strip, 40, 0), accepted);
        QTEST(button->FrameCount(), "frames");
        QCOMPARE(button->FrameInterval(), accepted ? 40 : 70);
        QCOMPARE(button->LoopPause(), accepted ? 0 : 700);
        // Loop is on exactly when the pause is above zero: 700 for the kept baseline, 0 for an
        // accepted new set.
        QCOMPARE(button->Loop(), !accepted);
        QVERIFY(!button->ShowHoverImage());
    }

    // A strip drawn for a screen scale holds frames of the button's size at
    // that scale: each is cut whole and keeps the ratio, so that it paints
    // at the screen's pixels.
    void framesOfAScale_data() {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }
    void framesOfAScale() {
        QFETCH(qreal, scale);
        const QList<QColor> frames{Qt::cyan, Qt::yellow, Qt::white};
        auto *button = Make<TDynamicImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        // At scale 1.5 each frame is 45 pixels square, so the strip is 135 pixels wide and yields
        // 3 frames. At scale 2 each frame is 60 pixels. Either way each frame has a
        // device-independent size of 30x30.
        QImage strip = Strip(frames, qRound(30 * scale), qRound(30 * scale));
        strip.setDevicePixelRatio(scale);
        QVERIFY(button->SetFrames(strip, 100, 0));
        QCOMPARE(button->FrameCount(), frames.size());
        QTest::mouseMove(button, kCentre);
        for (const QColor &frame : frames) {
            Tick(*button);
            QCOMPARE(button->CurrentImage().devicePixelRatio(), scale);
            QCOMPARE(button->CurrentImage().deviceIndependentSize(), QSizeF(30, 30));
            QCOMPARE(PaintedAt(button, kCentre), frame);
        }
    }

    void framesWithoutBitmap() {
        auto *button = Make<TDynamicImageButton>();
        // With no SetImage yet there is no frame width to cut at, so SetFrames is refused.
        QVERIFY(!button->SetFrames(ButtonStrip(), 50, 3000)); // no width yet
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        QVERIFY(button->SetFrames(Strip({Qt::white, Qt::black}, 30, 30), 50, 3000));
        QTest::mouseMove(button, kCentre);
        QVERIFY(button->AnimationTimer()->isActive());
        // A null image is refused, yet it stops the running animation and turns the hover image
        // back on. FrameCount still reports the old two frames.
        QVERIFY(!button->SetFrames(QImage(), 50, 3000));
        QVERIFY(!button->AnimationTimer()->isActive());
        QVERIFY(button->ShowHoverImage());
        QCOMPARE(button->FrameCount(), 2);
        // Leaving and entering again now paints the plain hover frame at once.
        QTest::mouseMove(m_window, QPoint(5, 5));
        QTest::mouseMove(button, kCentre);
        QCOMPARE(PaintedAt(button, kCentre), kHover);
    }

    // Entering starts the animation (no hover frame at entry); each tick
    // shows the next frame, then the hover frame; with a pause the
    // animation waits that long and starts over, without one it rests.
    void animation_data() {
        QTest::addColumn<int>("pause");
        QTest::newRow("once, no loop") << 0;
        QTest::newRow("looping") << 3000;
    }
    void animation() {
        QFETCH(int, pause);
        const QList<QColor> frames{Qt::cyan, Qt::magenta, Qt::yellow, Qt::white, Qt::black};
        auto *button = Make<TDynamicImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        // The interval is 100 ms. The pause, when it is non-zero, becomes the timer's interval
        // between runs.
        QVERIFY(button->SetFrames(Strip(frames, 30, 30), 100, pause));
        QTest::mouseMove(button, kCentre);
        // At entry the normal frame remains until the first tick arrives.
        QCOMPARE(PaintedAt(button, kCentre), kNormal);
        QVERIFY(button->AnimationTimer()->isActive());
        QCOMPARE(button->AnimationTimer()->interval(), 100);
        for (const QColor &frame : frames) {
            Tick(*button);
            QCOMPARE(PaintedAt(button, kCentre), frame);
        }
        // One tick past the last frame shows hover. Without a pause the timer then stops. With a
        // pause it runs with the pause as its interval, and its next tick restarts at the first
        // frame with the interval back at 100.
        Tick(*button);
        QCOMPARE(PaintedAt(button, kCentre), kHover);
        QCOMPARE(button->AnimationTimer()->isActive(), pause > 0);
        if (pause > 0) {
            QCOMPARE(button->AnimationTimer()->interval(), pause);
            Tick(*button);
            QCOMPARE(PaintedAt(button, kCentre), frames[0]);
            QCOMPARE(button->AnimationTimer()->interval(), 100);
        }
    }

    void animationStopsOnLeaveAndPress() {
        auto *button = Make<TDynamicImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        QVERIFY(button->SetFrames(Strip({Qt::cyan, Qt::yellow}, 30, 30), 100, 3000));
        QTest::mouseMove(button, kCentre);
        Tick(*button);
        // Leaving stops the timer and paints the normal frame, even in the middle of a looping
        // animation.
        QTest::mouseMove(m_window, QPoint(5, 5));
        QVERIFY(!button->AnimationTimer()->isActive());
        QCOMPARE(PaintedAt(button, kCentre), kNormal);

        QTest::mouseMove(button, kCentre);
        Tick(*button);
        QCOMPARE(PaintedAt(button, kCentre), QColor(Qt::cyan));
        // A press stops the animation and shows the down frame. The release shows the plain hover
        // frame and does not restart the timer.
        QTest::mousePress(button, Qt::LeftButton, {}, kCentre);
        QVERIFY(!button->AnimationTimer()->isActive());
        QCOMPARE(PaintedAt(button, kCentre), kDown);
        QTest::mouseRelease(button, Qt::LeftButton, {}, kCentre);
        QCOMPARE(PaintedAt(button, kCentre), kHover);
        QVERIFY(!button->AnimationTimer()->isActive());
    }

    void disabledDoesNotAnimate() {
        auto *button = Make<TDynamicImageButton>();
        QVERIFY(button->SetImage(Strip({kNormal, kHover, kDown, kDisabled}, 30, 30), 30, 30, false,
                                 true, true, true));
        QVERIFY(button->SetFrames(Strip({Qt::cyan}, 30, 30), 100, 0));
        button->SetButtonEnabled(false);
        // Entering a disabled button starts no animation, and the disabled frame stays.
        QTest::mouseMove(button, kCentre);
        QVERIFY(!button->AnimationTimer()->isActive());
        QCOMPARE(PaintedAt(button, kCentre), kDisabled);
    }

    // The real timer: the frames follow one another and the animation rests
    // on the hover frame, no sooner than (frames + 1) intervals.
    void animationInRealTime() {
        const QList<QColor> frames{Qt::cyan, Qt::yellow, Qt::white};
        auto *button = Make<TDynamicImageButton>();
        QVERIFY(button->SetImage(ButtonStrip(), 30, 30, false, true, true, false));
        // Three frames at 30 ms with no pause should give four ticks, cyan, yellow, white and then
        // hover, before the timer stops.
        QVERIFY(button->SetFrames(Strip(frames, 30, 30), 30, 0));
        QList<QColor> seen;
        // The expected list starts at cyan rather than at the normal frame. This shows each sample
        // is taken after the button has already advanced for that tick.
        connect(button->AnimationTimer(), &QTimer::timeout, this,
                [&] { seen.append(button->CurrentImage().toImage().pixelColor(kCentre)); });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseMove(button, kCentre);
        // QTRY_VERIFY keeps processing events and polls until the timer stops or its timeout is
        // reached.
        QTRY_VERIFY(!button->AnimationTimer()->isActive());
        // Four ticks of 30 ms make 120 ms; the 5 ms margin allows for timer inaccuracy.
        QVERIFY(clock.elapsed() >= 4 * 30 - 5);
        QCOMPARE(seen, (QList<QColor>{Qt::cyan, Qt::yellow, Qt::white, kHover}));
    }
};

// The .moc include is needed because the Q_OBJECT classes are declared in this .cpp file, not in a
// header.
QTEST_MAIN(ImageButtons)
#include "tst_imagebutton.moc"
