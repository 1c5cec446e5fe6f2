#include "gui/skin/trans.h"

#include "core/appearance.h"
#include "core/folders.h"
#include "gui/skin/windowmask.h"
#include "gui/tform.h"
#include "platform/compositing.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QMouseEvent>
#include <QPainter>

namespace orvo {
namespace {

// Pixels that take the pointer and, without blending, are shown: those whose
// alpha after the constant alpha reaches `threshold` (1: any trace at all).
QRegion OpaqueRegion(const QImage &picture, int constantAlpha, int threshold) {
    if (picture.isNull() || constantAlpha == 0)
        return QRegion();
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const auto taken = [&](QRgb pixel) {
        const int alpha = qAlpha(pixel);
        return alpha != 0 && alpha * constantAlpha / 255 >= threshold;
    };
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            if (!taken(line[x])) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && taken(line[x]))
                ++x;
            runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    return region;
}

} // namespace

TTrans::TTrans(TForm *owner, bool blended)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                         Qt::NoDropShadowWindowHint),
      m_blended(blended) {
    // Unblended, a translucent window shows black where it should be clear:
    // it is then an opaque window cut to its mostly opaque pixels.
    if (m_blended)
        setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(454, 304);
}

TForm *TTrans::OwnerForm() const {
    // During the owner's destruction its dynamic type is no longer a form:
    // the meta-object says so, where a static cast would not.
    return qobject_cast<TForm *>(FOwnerForm.data());
}

void TTrans::SetImageFile(const QString &fileName, TForm *ownerForm) {
    if (FOwnerForm)
        FOwnerForm->removeEventFilter(this);
    FOwnerForm = ownerForm;
    if (FOwnerForm)
        FOwnerForm->installEventFilter(this);
    UpdateLayer(fileName, 100);
}

bool TTrans::UpdateLayer(const QString &fileName, int opacityPercent) {
    // The picture drawn for the screen's scale, shown at the 1x one's size.
    const QFileInfo file(fileName);
    const ScaledPicture sharp =
        PictureForScale(file.path() + '/', file.fileName(), qGuiApp->devicePixelRatio());
    const QImage loaded(sharp.path);
    m_picture = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(sharp.scale);
    const QSize logical = m_picture.deviceIndependentSize().toSize();
    resize(logical);
    if (opacityPercent < 0 || opacityPercent > 100)
        opacityPercent = 100;
    FBlend.SourceConstantAlpha = uint8_t(opacityPercent * 255 / 100);
    const int threshold = m_blended ? 1 : 128;
    const QRegion pixels = OpaqueRegion(m_picture, FBlend.SourceConstantAlpha, threshold);
    const QRegion shape =
        logical == m_picture.size()
            ? pixels
            : OpaqueRegion(m_picture.scaled(logical, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                           FBlend.SourceConstantAlpha, threshold);
    SetWindowShape(*this, shape, pixels, sharp.scale);
    if (!m_blended) {
        // The window is cut to the pixels it shows: paint them solid.
        m_solid = m_picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < m_solid.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_solid.scanLine(y));
            for (int x = 0; x < m_solid.width(); ++x)
                line[x] |= 0xff000000;
        }
    }
    update();
    return !m_picture.isNull();
}

bool TTrans::eventFilter(QObject *watched, QEvent *event) {
    if (watched == FOwnerForm.data() && !m_picture.isNull()) {
        if (event->type() == QEvent::Show) {
            // Centred by its own size the companion may sit elsewhere: put it
            // on the owner's corner, as every drag step does.
            move(FOwnerForm->pos());
            show();
            // The owner is mapped after its show event: come back on top then.
            QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && !isHidden()) {
            FClosingByOwner = true;
            close();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTrans::paintEvent(QPaintEvent *) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (!m_blended) {
        painter.drawImage(0, 0, m_solid);
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(FBlend.SourceConstantAlpha / 255.0);
    painter.drawImage(0, 0, m_picture);
}

void TTrans::showEvent(QShowEvent *event) {
    FClosingByOwner = false;
    update();
    QWidget::showEvent(event);
}

void TTrans::moveEvent(QMoveEvent *event) {
    // A drag step raises the owner, then moves the companion: it ends above.
    if (isVisible())
        raise();
    QWidget::moveEvent(event);
}

void TTrans::closeEvent(QCloseEvent *event) {
    if (FOwnerForm && !FClosingByOwner)
        FOwnerForm->close();
    event->accept();
}

void TTrans::mousePressEvent(QMouseEvent *event) {
    if (TForm *owner = OwnerForm())
        owner->dragPress(event->button(), event->globalPosition().toPoint());
}

void TTrans::mouseMoveEvent(QMouseEvent *event) {
    if (TForm *owner = OwnerForm())
        owner->dragMove(event->buttons(), event->globalPosition().toPoint());
}

void TTrans::mouseReleaseEvent(QMouseEvent *event) {
    if (TForm *owner = OwnerForm())
        owner->dragRelease(event->button());
}

TTrans *CreateCompanion(TForm &owner, const QString &pngName, const QString &skinFolder) {
    const QString path = skinFolder + pngName;
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto *companion = new TTrans(&owner);
    companion->SetImageFile(path, &owner);
    if (companion->Picture().isNull()) {
        delete companion;
        return nullptr;
    }
    owner.own(companion);
    owner.setCompanion(companion);
    return companion;
}

} // namespace orvo
