#include "gui/skin/windowmask.h"

#include "gui/skin/skin.h"
#include "gui/skin/skinfield.h"
#include "platform/windowshape.h"

#include <QEvent>
#include <QImage>
#include <QPointer>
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
        if (m_window.testAttribute(Qt::WA_WState_Created) && m_window.windowHandle())
            SetNativeShape(*m_window.windowHandle(), m_pixels);
    }

    QWidget &m_window;
    QRegion m_pixels;
};

} // namespace

void SetWindowMask(QWidget &window, const QImage &mask) {
    SetWindowRegion(window, SkinMaskRegion(mask));
    auto *shape =
        window.findChild<NativeShape *>(QStringLiteral("NativeShape"), Qt::FindDirectChildrenOnly);
    if (mask.devicePixelRatio() == 1) {
        delete shape;
        return;
    }
    QImage pixels = mask;
    pixels.setDevicePixelRatio(1);
    if (!shape)
        shape = new NativeShape(window);
    shape->Set(SkinMaskRegion(pixels));
}

} // namespace orvo

#include "windowmask.moc"
