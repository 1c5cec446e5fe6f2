#pragma once
// The translucent companion of a skinned window: a frameless tool window
// showing one PNG with its per-pixel alpha at the picture's own size (the
// copy drawn for the screen's scale, x1.5/ or x2/ beside it, where there is
// one, at the 1x picture's size and cut in the screen's pixels), above its
// owner. Only pixels whose alpha is not 0 take the pointer; presses
// there drag the owner, which moves the companion with it at every step.
// The companion shows when its owner shows and closes when its owner hides
// (closes, ends its modal display, is minimised); closed on its own, it
// closes its owner.
#include "platform/compositing.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace orvo {

class TForm;

// How the picture is laid over the screen: source over, with a constant
// alpha applied on top of the picture's own.
struct BlendFunction {
    uint8_t BlendOp = 0;
    uint8_t BlendFlags = 0;
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 1; // the picture carries per-pixel alpha
};

class TTrans : public QWidget {
    Q_OBJECT
public:
    // Hidden, 454 x 304 until a picture is set; destroyed with its owner.
    // Where the display does not blend translucent windows the companion is
    // opaque and shows only the pixels whose alpha is at least half.
    explicit TTrans(TForm *owner, bool blended = TranslucencyBlended());

    // Binds the owner to close and follow, then shows the file at full
    // opacity.
    void SetImageFile(const QString &fileName, TForm *ownerForm);
    // Loads the picture and takes its size; a percent outside 0..100 counts
    // as 100. False when the file cannot be read: the window is then empty,
    // 0 x 0.
    bool UpdateLayer(const QString &fileName, int opacityPercent);

    const BlendFunction &Blend() const { return FBlend; }
    const QImage &Picture() const { return m_picture; }
    // The owner while it is still a whole form; nullptr while it is being
    // destroyed or once it is gone.
    TForm *OwnerForm() const;
    bool ClosingByOwner() const { return FClosingByOwner; }
    bool Blended() const { return m_blended; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    BlendFunction FBlend;
    // Held as the widget it is until its last destructor: the owner is only
    // taken as a form through a checked cast, never while half destroyed.
    QPointer<QWidget> FOwnerForm;
    bool FClosingByOwner = false;
    QImage m_picture;
    QImage m_solid; // the picture made opaque, shown when not blended
    bool m_blended;
};

// The owner's companion from skinFolder + pngName ("Main.png",
// "Profile.png", "Process.png"): created hidden, owned by the owner, bound
// to its drag handlers and set as its companion. nullptr, with no message,
// when the file is missing or is no readable picture.
TTrans *CreateCompanion(TForm &owner, const QString &pngName, const QString &skinFolder);

} // namespace orvo
