#pragma once
// Push buttons drawn from skin frame strips.
//
// A strip holds the frames side by side: normal, then hover, down and
// disabled, each only when present; an absent state shows the normal frame.
// Frames are cut once into pixmaps and painted from them. A shaped button
// loses the key-colour pixels of its normal frame through its widget mask,
// so presses there reach whatever lies beneath.
//
// The skin loader picks an applier by class name: these classes live in
// namespace orvo, so compare with SkinClassName() (skin/skinclassname.h),
// which drops the "orvo::" that the meta-object names carry.
//
// Owners listen to clicked() and, for their own drag rules, to mouseDown,
// mouseMove and mouseUp, which are emitted after the button has updated its
// own state (Pressed, Inside, the image shown).
//
// Keyboard: Tab reaches a button (a click does not take the focus from
// where the user types), which then shows the skin's focus frame
// (focusframe.h); Space, Return and Enter press it as a click does.
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "gui/controls/focusframe.h"

class QTimer;

namespace orvo {

class TImageButton : public QWidget {
    Q_OBJECT
public:
    // Hidden until the first successful SetImage.
    explicit TImageButton(QWidget *parent = nullptr);

    // Cuts the state frames from the strip and takes the frame size. Refused,
    // changing nothing, for a null bitmap or one narrower than
    // frameWidth x frame count.
    bool SetImage(const QImage &bitmap, int frameWidth, int frameHeight, bool shaped, bool hasHover,
                  bool hasDown, bool hasDisabled);
    // What a click, Space or Return does: clicked(), while enabled.
    void Click();
    // Enables or disables the button and shows its normal or disabled frame.
    void SetButtonEnabled(bool enabled);

    bool Inside() const { return m_inside; }
    bool Pressed() const { return m_pressed; }
    bool Shaped() const { return m_shaped; }
    bool ShowHoverImage() const { return m_showHoverImage; }
    // The frame painted now.
    const QPixmap &CurrentImage() const { return m_current; }

signals:
    void mouseDown(QMouseEvent *event);
    void mouseMove(QMouseEvent *event);
    void mouseUp(QMouseEvent *event);
    // Left button pressed on the button and released over it.
    void clicked();

protected:
    struct ImageSet {
        QPixmap normal;
        QPixmap hover;
        QPixmap down;
        QPixmap disabled;
    };
    // The four images the states show now.
    ImageSet &Images() { return m_images; }
    // The images the last successful SetImage cut.
    const ImageSet &CutImages() const { return m_cut; }
    void ShowImage(const QPixmap &image);
    void SetShowHoverImage(bool show) { m_showHoverImage = show; }

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Frames of `strip` at frame size w x h laid out as CutStrip says.
    static ImageSet CutImageSet(const QImage &strip, int w, int h, bool hasHover, bool hasDown,
                                bool hasDisabled);

private:
    ImageSet m_images;
    ImageSet m_cut;
    QPixmap m_current;
    FocusFrame m_focusFrame;
    bool m_inside = false;
    bool m_pressed = false;
    bool m_shaped = false;
    bool m_showHoverImage = true;
};

// A button with a second image set and a second hint for its checked state.
// SetChecked on a button that never received a checked set (a "static"
// skin entry) keeps showing the images of its last SetImage in both states;
// only its hint follows the state.
class TCheckImageButton : public TImageButton {
    Q_OBJECT
public:
    explicit TCheckImageButton(QWidget *parent = nullptr);

    // Cuts the checked set at the button's current size; comes after
    // SetImage, whose images become the unchecked set. Does not change the
    // display: SetChecked does.
    bool SetCheckedImage(const QImage &bitmap, bool hasHover, bool hasDown, bool hasDisabled);
    void SetChecked(bool value);
    // "unchecked hint # checked hint"; without "#" the whole text is the
    // checked hint.
    void SetHints(const QString &text);

    bool Checked() const { return m_checked; }
    bool HasCheckedImages() const { return m_hasCheckedSet; }
    QString UncheckedHint() const { return m_uncheckedHint; }
    QString CheckedHint() const { return m_checkedHint; }

private:
    ImageSet m_checkedSet;
    ImageSet m_uncheckedSet;
    bool m_hasCheckedSet = false;
    QString m_uncheckedHint;
    QString m_checkedHint;
    bool m_checked = false;
};

// A button that plays a frame animation while the pointer rests on it:
// frame k at k x FrameInterval after entry, the hover frame one interval
// after the last, and, when looping, the animation again LoopPause later.
// While an animation is set the hover frame is not shown at entry.
class TDynamicImageButton : public TImageButton {
    Q_OBJECT
public:
    explicit TDynamicImageButton(QWidget *parent = nullptr);

    // Cuts the strip into frames of the button's size; loops when
    // loopPause > 0. A null bitmap stops the animation, brings the hover
    // frame back and returns false; a strip that is not a whole multiple of
    // the button's width (at the strip's device pixel ratio), or a button
    // without width, is refused, changing nothing.
    bool SetFrames(const QImage &bitmap, int frameInterval, int loopPause);

    int FrameInterval() const { return m_frameInterval; }
    int LoopPause() const { return m_loopPause; }
    bool Loop() const { return m_loop; }
    int FrameCount() const { return int(m_frames.size()); }
    int CurrentFrame() const { return m_currentFrame; }
    QTimer *AnimationTimer() const { return m_timer; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void FollowPointer();
    void Tick();

    QList<QPixmap> m_frames;
    QTimer *m_timer;
    int m_currentFrame = 0;
    int m_frameInterval = 100;
    int m_loopPause = 3000;
    bool m_loop = false;
};

} // namespace orvo
