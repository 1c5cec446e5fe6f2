/*
 * Shapes a widget in two layers. The toolkit region in logical pixels is always set. At a ratio
 * other than 1, a NativeShape child also holds the screen-pixel region and reapplies it on each
 * Show.
 */
#include "gui/skin/windowmask.h"

#include "gui/skin/skin.h"
#include "gui/skin/skinfield.h"
#include "platform/windowshape.h"

#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>

namespace orvo {
namespace {

// Keeps the native shape of one window: set at once where the window
// exists, and again after the toolkit's own at every show.
class NativeShape : public QObject {
    Q_OBJECT
public:
    explicit NativeShape(QWidget &window) : QObject(&window), m_window(window) {
        setObjectName(QStringLiteral("NativeShape"));
        window.installEventFilter(this);
    }
    void Set(const QRegion &pixels) {
        m_pixels = pixels;
        Apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &m_window && event->type() == QEvent::Show)
            Apply();
        return false;
    }

private:
    void Apply() {
        // Before the native window exists there is nothing to shape; the Show filter applies the
        // stored region later.
        if (m_window.testAttribute(Qt::WA_WState_Created) && m_window.windowHandle())
            SetNativeShape(*m_window.windowHandle(), m_pixels);
    }

    QWidget &m_window;
    QRegion m_pixels;
};

} // namespace

void SetWindowShape(QWidget &window, const QRegion &logical, const QRegion &pixels, qreal ratio) {
    SetWindowRegion(window, logical);
    auto *shape =
        window.findChild<NativeShape *>(QStringLiteral("NativeShape"), Qt::FindDirectChildrenOnly);
    // At ratio 1 the logical region is already exact, so a helper left from an earlier scale is
    // deleted.
    if (ratio == 1) {
        delete shape;
        return;
    }
    if (!shape)
        shape = new NativeShape(window);
    shape->Set(pixels);
}

void SetWindowMask(QWidget &window, const QImage &mask) {
    QImage pixels = mask;
    // With the ratio reset on this copy, SkinMaskRegion gives the region in the bitmap's own
    // pixels rather than logical ones.
    pixels.setDevicePixelRatio(1);
    SetWindowShape(window, SkinMaskRegion(mask), SkinMaskRegion(pixels), mask.devicePixelRatio());
}

} // namespace orvo

#include "windowmask.moc"
