#pragma once
// The skin loader: applies "Skin.ini" of a skin folder to one form. The
// form's section is its object name; each skinnable component is looked up
// by its own object name, in the order the form created them, and handed to
// the applier of its exact class (a subclass under a name of its own is not
// skinned). Every picture is taken from the set of the screen's scale where
// the skin has one (core/appearance.h). An optional "MaskBmp" cuts the form
// to the non-magenta pixels of a mask bitmap (skin/windowmask.h), and an
// optional "Highlight" colour ("#rrggbb") becomes the form's
// QPalette::Highlight, which its controls show the keyboard focus and the
// pointer with. Optional "GroupFill" and "GroupText" colours fill the form's
// group boxes and write their texts; "ListEntry" and "ListEntryText" do the
// same for the clip list's entries (without them the entries keep their grey
// and black). Entry format: skin/skinfield.h.
#include <QCoreApplication>
#include <QString>

class QRegion;
class QWidget;

namespace orvo {

class IniFile;
class TCheckImageButton;
class TDynamicImageButton;
class TFixProgress;
class TForm;
class TImage;
class TImageButton;
class TListPanel;

// Shown once, at the first component whose entry cannot be applied.
inline const char *const kSkinErrorText = QT_TRANSLATE_NOOP(
    "orvo::Skin", "Some Errors In Skin File.\nRe-install program may solve this problem!");

// Skins every component the form owns from skinFolder + "Skin.ini"
// (skinFolder ends with "/"). False, without a message, when there is no
// "Skin.ini"; false after the error box at the first applier that fails,
// leaving the later components as they were and the form unmasked.
bool SkinForm(TForm &form, const QString &skinFolder);

// The folder of the last SkinForm call that found "Skin.ini"; the appliers
// build their file paths on it.
const QString &SkinFolder();

// Cuts a window to the region (window coordinates); an empty region leaves
// nothing of the window.
void SetWindowRegion(QWidget &window, const QRegion &region);

// The appliers: each reads the component's entry (its object name) from the
// section and returns whether it could be applied. Pictures load from BMP or
// JPEG; a picture that exists but cannot be read fails the entry.
bool SkinImage(TImage *image, const QString &section, const IniFile &ini);
bool SkinImageButton(TImageButton *button, const QString &section, const IniFile &ini,
                     bool forceHover, bool forceDown, bool forceDisabled);
bool SkinCheckImageButton(TCheckImageButton *button, const QString &section, const IniFile &ini);
bool SkinDynamicImageButton(TDynamicImageButton *button, const QString &section,
                            const IniFile &ini);
bool SkinListPanel(TListPanel *list, const QString &section, const IniFile &ini);
bool SkinFixProgress(TFixProgress *bar, const QString &section, const IniFile &ini);

} // namespace orvo
