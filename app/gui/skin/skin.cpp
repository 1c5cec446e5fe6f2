#include "gui/skin/skin.h"

#include "core/appearance.h"
#include "gui/controls/fixprogress.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"
#include "gui/controls/timage.h"
#include "gui/seam.h"
#include "gui/skin/skinclassname.h"
#include "gui/skin/skinfield.h"
#include "gui/skin/windowmask.h"
#include "gui/tform.h"
#include "platform/inifile.h"

#include <QColor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

namespace orvo {
namespace {

QString g_skinFolder;

const QString kInvisible = QStringLiteral("Invisible");
const QString kClear = QStringLiteral("Clear");

QString EntryOf(const QObject *component, const QString &section, const IniFile &ini) {
    return ini.readString(section, component->objectName(), kSkinWrong);
}

// Field n of the entry joined onto the skin folder, with no separator.
QString SkinFile(const QString &entry, int n) {
    return g_skinFolder + GetSkinField(entry, n);
}

bool IsFile(const QString &path) {
    return QFileInfo(path).isFile();
}

// A picture of the skin (BMP strips and masks, JPEG pictures, by extension)
// drawn for the screen's scale, carrying that ratio so that it draws sharp;
// the 1x picture where the skin has no such set. Null when the file cannot
// be read.
QImage LoadSharpPicture(const QString &name) {
    const ScaledPicture picture = PictureForScale(g_skinFolder, name, qGuiApp->devicePixelRatio());
    QImage image = LoadPictureFile(picture.path);
    image.setDevicePixelRatio(picture.scale);
    return image;
}

// The picture of field n of an entry, drawn for the screen's scale.
QImage LoadSharpBitmap(const QString &entry, int n) {
    return LoadSharpPicture(GetSkinField(entry, n));
}

// A hint of the skin file in the program's language; the default skin's
// hints are translated under "Skin" (a "#" parts a two-state button's pair).
QString SkinHint(const QString &entry) {
    return QCoreApplication::translate("Skin", GetSkinField(entry, 12).toUtf8().constData());
}

bool IsStatic(const QString &entry) {
    return GetSkinField(entry, 2).toLower() == QLatin1String("static");
}

void HideControl(QWidget *control) {
    control->setGeometry(0, 0, 0, 0);
    control->setVisible(false);
}

bool ApplyComponent(QObject *component, const QString &section, const IniFile &ini) {
    // The exact class name decides; the cast only guards against a foreign
    // class that happens to carry one of these names.
    const QString name = SkinClassName(component);
    if (name == QLatin1String("TImage")) {
        if (auto *image = qobject_cast<TImage *>(component))
            return SkinImage(image, section, ini);
    } else if (name == QLatin1String("TImageButton")) {
        if (auto *button = qobject_cast<TImageButton *>(component))
            return SkinImageButton(button, section, ini, false, false, false);
    } else if (name == QLatin1String("TCheckImageButton")) {
        if (auto *button = qobject_cast<TCheckImageButton *>(component))
            return SkinCheckImageButton(button, section, ini);
    } else if (name == QLatin1String("TDynamicImageButton")) {
        if (auto *button = qobject_cast<TDynamicImageButton *>(component))
            return SkinDynamicImageButton(button, section, ini);
    } else if (name == QLatin1String("TListPanel")) {
        if (auto *list = qobject_cast<TListPanel *>(component))
            return SkinListPanel(list, section, ini);
    } else if (name == QLatin1String("TFixProgress")) {
        if (auto *bar = qobject_cast<TFixProgress *>(component))
            return SkinFixProgress(bar, section, ini);
    }
    return true;
}

} // namespace

void SetWindowRegion(QWidget &window, const QRegion &region) {
    // setMask reads an empty region as "no mask"; a region beside the window
    // keeps nothing of it, as an empty window region does.
    window.setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

const QString &SkinFolder() {
    return g_skinFolder;
}

bool SkinForm(TForm &form, const QString &skinFolder) {
    const QString iniPath = skinFolder + QStringLiteral("Skin.ini");
    if (!IsFile(iniPath))
        return false;
    g_skinFolder = skinFolder;
    const IniFile ini(iniPath);
    const QString section = form.objectName();
    // Indexed on the live list: a component destroyed meanwhile drops out.
    for (qsizetype i = 0; i < form.components().size(); ++i) {
        if (!ApplyComponent(form.components().at(i), section, ini)) {
            seam().messageBox(&form, BoxKind::Error,
                              QCoreApplication::translate("orvo::Skin", kSkinErrorText),
                              BoxButtons::Ok);
            return false;
        }
    }
    // The colour the controls show the keyboard focus and the pointer with.
    const QColor highlight(ini.readString(section, QStringLiteral("Highlight"), QString()));
    if (highlight.isValid()) {
        QPalette palette = form.palette();
        palette.setColor(QPalette::Highlight, highlight);
        form.setPalette(palette);
    }
    const QString maskName =
        ini.readString(section, QStringLiteral("MaskBmp"), QStringLiteral("NoData"));
    if (IsFile(skinFolder + maskName)) {
        // An unreadable mask leaves the window rectangular, like a missing one.
        const QImage mask = LoadSharpPicture(maskName);
        if (!mask.isNull())
            SetWindowMask(form, mask);
    }
    return true;
}

bool SkinImage(TImage *image, const QString &section, const IniFile &ini) {
    const QString v = EntryOf(image, section, ini);
    if (v == kSkinWrong)
        return false;
    if (v == kClear) {
        image->clearPicture();
        return true;
    }
    if (v == kInvisible) {
        image->clearPicture();
        HideControl(image);
        return true;
    }
    const QString path = SkinFile(v, 1);
    if (!IsFile(path))
        return false;
    // The format follows the extension; an unreadable file fails the entry
    // and leaves the picture as it was.
    const QImage picture = LoadSharpBitmap(v, 1);
    if (picture.isNull())
        return false;
    image->setPicture(QPixmap::fromImage(picture));
    image->move(image->x(), SkinFieldInteger(v, 5));
    image->move(SkinFieldInteger(v, 4), image->y());
    if (QWidget *parent = image->parentWidget()) {
        if (SkinFieldFlag(v, 13))
            parent->resize(SkinFieldInteger(v, 6), parent->height());
        if (SkinFieldFlag(v, 14))
            parent->resize(parent->width(), SkinFieldInteger(v, 7));
    }
    image->resize(image->width(), SkinFieldInteger(v, 7));
    image->resize(SkinFieldInteger(v, 6), image->height());
    image->setVisible(SkinFieldFlag(v, 8));
    image->setEnabled(SkinFieldFlag(v, 9));
    image->setTransparent(SkinFieldFlag(v, 11));
    image->update();
    return true;
}

bool SkinImageButton(TImageButton *button, const QString &section, const IniFile &ini,
                     bool forceHover, bool forceDown, bool forceDisabled) {
    const QString v = EntryOf(button, section, ini);
    if (v == kSkinWrong)
        return false;
    if (v == kInvisible) {
        HideControl(button);
        return true;
    }
    const QString path = SkinFile(v, 1);
    if (!IsFile(path))
        return false;
    const bool applied =
        button->SetImage(LoadSharpBitmap(v, 1), SkinFieldInteger(v, 6), SkinFieldInteger(v, 7),
                         SkinFieldFlag(v, 10), forceHover || SkinFieldFlag(v, 13),
                         forceDown || SkinFieldFlag(v, 14), forceDisabled || SkinFieldFlag(v, 15));
    button->move(SkinFieldInteger(v, 4), SkinFieldInteger(v, 5));
    button->setVisible(SkinFieldFlag(v, 8));
    button->SetButtonEnabled(SkinFieldFlag(v, 9));
    button->setToolTip(SkinHint(v));
    button->update();
    return applied;
}

bool SkinCheckImageButton(TCheckImageButton *button, const QString &section, const IniFile &ini) {
    if (!SkinImageButton(button, section, ini, false, false, false))
        return false;
    const QString v = EntryOf(button, section, ini);
    if (v == kInvisible) {
        HideControl(button);
        return true;
    }
    if (IsStatic(v)) {
        button->SetCheckedImage(QImage(), false, false, false);
        button->setVisible(true);
        return true;
    }
    const QString path = SkinFile(v, 2);
    if (!IsFile(path))
        return false;
    const bool applied = button->SetCheckedImage(LoadSharpBitmap(v, 2), SkinFieldFlag(v, 13),
                                                 SkinFieldFlag(v, 14), SkinFieldFlag(v, 15));
    button->SetHints(SkinHint(v));
    button->SetChecked(button->Checked());
    button->setVisible(true);
    return applied;
}

bool SkinDynamicImageButton(TDynamicImageButton *button, const QString &section,
                            const IniFile &ini) {
    if (!SkinImageButton(button, section, ini, true, true, false))
        return false;
    const QString v = EntryOf(button, section, ini);
    if (v == kInvisible) {
        HideControl(button);
        return true;
    }
    if (IsStatic(v)) {
        button->SetFrames(QImage(), 50, 3000);
        button->setVisible(true);
        return true;
    }
    const QString path = SkinFile(v, 2);
    if (!IsFile(path))
        return false;
    const bool applied =
        button->SetFrames(LoadSharpBitmap(v, 2), SkinFieldInteger(v, 13), SkinFieldInteger(v, 14));
    button->setVisible(true);
    return applied;
}

bool SkinListPanel(TListPanel *list, const QString &section, const IniFile &ini) {
    const QString v = EntryOf(list, section, ini);
    if (v == kInvisible) {
        list->setVisible(false);
        return true;
    }
    for (int n : {1, 13, 14})
        if (!IsFile(SkinFile(v, n)))
            return false;
    list->setVisible(true);
    // Once a part fails the rest of the skin is not applied to the list.
    bool ok = list->SetBackImage(LoadSharpBitmap(v, 14));
    if (IsFile(SkinFile(v, 15)))
        ok = ok && list->SetBottomImage(LoadSharpBitmap(v, 15));
    ok = ok && list->SetThumbImage(LoadSharpBitmap(v, 1));
    ok = ok && list->SetTrackImage(LoadSharpBitmap(v, 13));
    const auto arrow = [&](int n) {
        return IsFile(SkinFile(v, n)) ? LoadSharpBitmap(v, n) : QImage();
    };
    ok = ok && list->SetUpImage(arrow(2));
    ok = ok && list->SetDownImage(arrow(3));
    list->resize(list->width(), SkinFieldInteger(v, 7));
    list->resize(SkinFieldInteger(v, 6), list->height());
    ok = ok && list->ApplySkin();
    list->move(list->x(), SkinFieldInteger(v, 5));
    list->move(SkinFieldInteger(v, 4), list->y());
    return ok;
}

bool SkinFixProgress(TFixProgress *bar, const QString &section, const IniFile &ini) {
    const QString v = EntryOf(bar, section, ini);
    if (v == kInvisible) {
        HideControl(bar);
        return true;
    }
    for (int n : {1, 3, 2})
        if (!IsFile(SkinFile(v, n)))
            return false;
    bool ok = bar->SetBackImage(LoadSharpBitmap(v, 3));
    ok = bar->SetRangeImage(LoadSharpBitmap(v, 2)) && ok;
    QImage start;
    QImage stop;
    if (IsFile(SkinFile(v, 13)) && IsFile(SkinFile(v, 14))) {
        start = LoadSharpBitmap(v, 13);
        stop = LoadSharpBitmap(v, 14);
        // Named markers that cannot be read are a fault, not "no markers".
        ok = !start.isNull() && !stop.isNull() && ok;
    }
    ok = bar->SetButtonImages(LoadSharpBitmap(v, 1), start, stop) && ok;
    bar->ApplySkin();
    bar->move(SkinFieldInteger(v, 4), SkinFieldInteger(v, 5));
    bar->setVisible(SkinFieldFlag(v, 8));
    bar->setEnabled(SkinFieldFlag(v, 9));
    bar->setToolTip(SkinHint(v));
    bar->setVisible(true);
    return ok;
}

} // namespace orvo
