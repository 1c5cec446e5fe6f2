#include "gui/skin/skin.h"

#include "core/appearance.h"
#include "core/controlrules.h"
#include "gui/controls/fixprogress.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"
#include "gui/controls/timage.h"
#include "gui/seam.h"
#include "gui/skin/captions.h"
#include "gui/skin/skinclassname.h"
#include "gui/skin/skinfield.h"
#include "gui/skin/windowmask.h"
#include "gui/tform.h"
#include "platform/inifile.h"

#include <QColor>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPalette>

namespace orvo {
namespace {

QString g_skinFolder;
QList<SkinCaption> g_captions; // of g_skinFolder

// The captions of a component, in its window's section.
QList<SkinCaption> CaptionsFor(const QObject *component, const QString &section) {
    return CaptionsOf(g_captions, section, component->objectName());
}

// The states of a strip's frames as the button cuts them.
QList<CaptionState> StripStates(bool hasHover, bool hasDown, bool hasDisabled) {
    const StripLayout layout = CutStrip(hasHover, hasDown, hasDisabled);
    QList<CaptionState> states(layout.count, CaptionState::Normal);
    if (layout.hover >= 0)
        states[layout.hover] = CaptionState::Hover;
    if (layout.down >= 0)
        states[layout.down] = CaptionState::Down;
    if (layout.disabled >= 0)
        states[layout.disabled] = CaptionState::Disabled;
    return states;
}

// A button's strip with the button's captions drawn into each frame.
QImage CaptionedButtonStrip(const QImage &strip, const QObject *button, const QString &section,
                            QSize frame, const QList<CaptionState> &states) {
    return CaptionedStrip(strip, frame.width(), frame.height(), states,
                          CaptionsFor(button, section), g_skinFolder);
}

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

// A colour of the section, invalid when absent.
QColor SectionColour(const IniFile &ini, const QString &section, const char *key) {
    return QColor(ini.readString(section, QLatin1String(key), QString()));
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
    g_captions = ReadCaptions(skinFolder);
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
    // The group boxes the window lays its settings out in, and the labels in them.
    const QColor groupFill = SectionColour(ini, section, "GroupFill");
    const QColor groupText = SectionColour(ini, section, "GroupText");
    if (groupFill.isValid() && groupText.isValid())
        for (QGroupBox *box : form.findChildren<QGroupBox *>()) {
            QPalette palette = box->palette();
            palette.setColor(QPalette::Window, groupFill);
            palette.setColor(QPalette::WindowText, groupText);
            box->setPalette(palette);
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
    const QImage picture = CaptionedPicture(LoadSharpBitmap(v, 1), CaptionsFor(image, section));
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
    const QSize frame(SkinFieldInteger(v, 6), SkinFieldInteger(v, 7));
    const bool hasHover = forceHover || SkinFieldFlag(v, 13);
    const bool hasDown = forceDown || SkinFieldFlag(v, 14);
    const bool hasDisabled = forceDisabled || SkinFieldFlag(v, 15);
    const QImage strip = CaptionedButtonStrip(LoadSharpBitmap(v, 1), button, section, frame,
                                              StripStates(hasHover, hasDown, hasDisabled));
    const bool applied = button->SetImage(strip, frame.width(), frame.height(),
                                          SkinFieldFlag(v, 10), hasHover, hasDown, hasDisabled);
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
    const bool hasHover = SkinFieldFlag(v, 13);
    const bool hasDown = SkinFieldFlag(v, 14);
    const bool hasDisabled = SkinFieldFlag(v, 15);
    const QImage strip =
        CaptionedButtonStrip(LoadSharpBitmap(v, 2), button, section, button->size(),
                             StripStates(hasHover, hasDown, hasDisabled));
    const bool applied = button->SetCheckedImage(strip, hasHover, hasDown, hasDisabled);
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
    // The hover animation: every frame shows the caption in its hover colour.
    const QImage frames = LoadSharpBitmap(v, 2);
    const int count =
        button->width() > 0 ? qRound(frames.deviceIndependentSize().width()) / button->width() : 0;
    const QImage strip = CaptionedButtonStrip(frames, button, section, button->size(),
                                              QList<CaptionState>(count, CaptionState::Hover));
    const bool applied = button->SetFrames(strip, SkinFieldInteger(v, 13), SkinFieldInteger(v, 14));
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
    const QColor entry = SectionColour(ini, section, "ListEntry");
    const QColor entryText = SectionColour(ini, section, "ListEntryText");
    list->SetEntryColours(entry.isValid() && entryText.isValid() ? EntryColours{entry, entryText}
                                                                 : EntryColours{});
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
