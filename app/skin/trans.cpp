/*
 * Shows a PNG as a frameless translucent tool window beside an owner form. The window's input
 * region is cut to the picture's non-transparent pixels. An event filter makes it follow the
 * owner's show and hide. Its mouse input goes to the owner's drag handling, so the pair moves
 * together. Closing the companion directly also closes the owner, but a close caused by the
 * owner's hide does not. CreateCompanion builds one from a skin file and gives it to the owner
 * only when the picture loads.
 */
#include "skin/trans.h"

#include "platform/tform.h"
#include "shell/folders.h"
#include "skin/skin.h"

#include <QFileInfo>
#include <QList>
#include <QMouseEvent>
#include <QPainter>

namespace orvo {
namespace {

// Pixels whose alpha, after the constant alpha, is not 0: the only ones
// that take the pointer.
QRegion OpaqueRegion(const QImage &picture, int constantAlpha) {
    // A constant alpha of 0 hides every pixel, so the window takes no pointer input at all.
    if (picture.isNull() || constantAlpha == 0)
        return QRegion();
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QList<QRect> runs;
    // Each row becomes one 1-pixel-high rectangle per run of non-zero alpha; alphas 0, 255, 10, 0,
    // 255 give rectangles at x 1 width 2 and at x 4 width 1.
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            if (qAlpha(line[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && qAlpha(line[x]) != 0)
                ++x;
            runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    return region;
}

} // namespace

TTrans::TTrans(TForm *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                         Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(454, 304);
}

void TTrans::SetImageFile(const QString &fileName, TForm *ownerForm) {
    // The filter moves from any previous owner to the new one, so only one owner's show and hide
    // drive the companion.
    if (FOwnerForm)
        FOwnerForm->removeEventFilter(this);
    FOwnerForm = ownerForm;
    if (FOwnerForm)
        FOwnerForm->installEventFilter(this);
    UpdateLayer(fileName, 100);
}

bool TTrans::UpdateLayer(const QString &fileName, int opacityPercent) {
    const QImage loaded(fileName);
    // A missing or unreadable file gives a null picture of size 0×0 and an empty region, and the
    // call returns false.
    m_picture = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    resize(m_picture.size());
    // Out-of-range opacity means fully opaque; 50 gives 50 * 255 / 100 = 127.
    if (opacityPercent < 0 || opacityPercent > 100)
        opacityPercent = 100;
    FBlend.SourceConstantAlpha = uint8_t(opacityPercent * 255 / 100);
    SetWindowRegion(*this, OpaqueRegion(m_picture, FBlend.SourceConstantAlpha));
    update();
    return !m_picture.isNull();
}

bool TTrans::eventFilter(QObject *watched, QEvent *event) {
    if (watched == FOwnerForm && !m_picture.isNull()) {
        if (event->type() == QEvent::Show) {
            // Centred by its own size the companion may sit elsewhere: put it
            // on the owner's corner, as every drag step does.
            move(FOwnerForm->pos());
            show();
            // The owner is mapped after its show event: come back on top then.
            QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && !isHidden()) {
            // The flag keeps closeEvent from closing the owner in turn while the owner is already
            // hiding.
            FClosingByOwner = true;
            close();
        }
    }
    // The owner's events are only observed, never consumed.
    return QWidget::eventFilter(watched, event);
}

void TTrans::paintEvent(QPaintEvent *) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Source mode first replaces every pixel with transparent, so no earlier content stays where
    // the picture is transparent.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The constant alpha is applied while painting, on top of the picture's own alpha.
    painter.setOpacity(FBlend.SourceConstantAlpha / 255.0);
    painter.drawImage(0, 0, m_picture);
}

void TTrans::showEvent(QShowEvent *event) {
    // Each show resets the flag, so a later direct close again closes the owner.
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
    // A user's close of the companion closes the owner too.
    if (FOwnerForm && !FClosingByOwner)
        FOwnerForm->close();
    event->accept();
}

void TTrans::mousePressEvent(QMouseEvent *event) {
    // Presses, moves and releases go to the owner's drag handling, so dragging the companion moves
    // the owner.
    if (FOwnerForm)
        FOwnerForm->dragPress(event->button(), event->globalPosition().toPoint());
}

void TTrans::mouseMoveEvent(QMouseEvent *event) {
    if (FOwnerForm)
        FOwnerForm->dragMove(event->buttons(), event->globalPosition().toPoint());
}

void TTrans::mouseReleaseEvent(QMouseEvent *event) {
    if (FOwnerForm)
        FOwnerForm->dragRelease(event->button());
}

TTrans *CreateCompanion(TForm &owner, const QString &pngName, const QString &skinFolder) {
    const QString path = skinFolder + pngName;
    // A missing file returns null without creating a window.
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto *companion = new TTrans(&owner);
    companion->SetImageFile(path, &owner);
    // A file that exists but does not load deletes the new window and returns null.
    if (companion->Picture().isNull()) {
        delete companion;
        return nullptr;
    }
    owner.own(companion);
    owner.setCompanion(companion);
    return companion;
}

TTrans *CreateCompanion(TForm &owner, const QString &pngName) {
    // Uses the skin folder set by InitPaths.
    return CreateCompanion(owner, pngName, path_Skin);
}

} // namespace orvo
