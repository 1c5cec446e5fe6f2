/*
 * Re-skins the converter's windows when the desktop switches between light and dark.
 * AppearanceFollower keeps the light skin folder it was given and derives the folder for the
 * current preference from it. It writes that folder to path_Skin at construction, and again on
 * each darkChanged signal when the folder differs. ReskinWindows runs each window made so far
 * through Reskin. Reskin records every widget's visibility and enabled state, applies the skin,
 * restores that state and reloads the companion picture when the new skin has one.
 */
#include "main/appearance.h"

#include "core/appearance.h"
#include "core/programcontext.h"
#include "gui/controls/imagebutton.h"
#include "gui/skin/skin.h"
#include "gui/skin/trans.h"
#include "gui/windows/aboutwindow.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/profilewindow.h"
#include "gui/windows/progresswindow.h"
#include "main/startup.h"
#include "platform/colorscheme.h"

#include <QFileInfo>
#include <QPointer>

namespace orvo {

namespace {

// Skins one form again; the skin file says which controls show and are
// enabled, the program may have decided otherwise since.
void Reskin(TForm *form, const QString &skinFolder, const QString &companionPicture) {
    if (!form)
        return;
    // QPointer reads as null once its widget is destroyed, so a control that goes away during
    // SkinForm is skipped at the restore step instead of being touched.
    struct State {
        QPointer<QWidget> control;
        bool visible;
        bool enabled;
    };
    QList<State> states;
    // isVisibleTo(form) records the control's own visibility relative to the form, so a hidden
    // form does not make every control read as hidden.
    for (QObject *component : form->components())
        if (auto *control = qobject_cast<QWidget *>(component))
            states.append({control, control->isVisibleTo(form), control->isEnabled()});
    SkinForm(*form, skinFolder);
    for (const State &state : states) {
        if (!state.control)
            continue;
        if (auto *button = qobject_cast<TImageButton *>(state.control))
            button->SetButtonEnabled(state.enabled);
        else
            state.control->setEnabled(state.enabled);
        state.control->setVisible(state.visible);
    }
    // The picture is set only when the skin has the file. The about window passes an empty name,
    // so the folder itself is tested, and isFile is false for a folder.
    if (auto *companion = qobject_cast<TTrans *>(form->companion()))
        if (QFileInfo(skinFolder + companionPicture).isFile())
            companion->SetImageFile(skinFolder + companionPicture, form);
}

} // namespace

AppearanceFollower::AppearanceFollower(ProgramContext &program, ConverterWindows &windows,
                                       QObject *parent)
    : QObject(parent), m_program(program), m_windows(windows), m_lightSkin(program.path_Skin),
      m_scheme(new DesktopColorScheme(this)) {
    // The original light folder stays in m_lightSkin, so each later follow derives either variant
    // from it rather than from a folder already switched.
    m_program.path_Skin = SkinFolderFor(m_lightSkin, m_scheme->readDark());
    connect(m_scheme, &DesktopColorScheme::darkChanged, this, &AppearanceFollower::follow);
}

void AppearanceFollower::follow(bool dark) {
    const QString folder = SkinFolderFor(m_lightSkin, dark);
    // An unchanged folder returns early, so a repeated signal with the same preference causes no
    // re-skin.
    if (folder == m_program.path_Skin)
        return;
    m_program.path_Skin = folder;
    ReskinWindows(m_windows, folder);
}

void ReskinWindows(ConverterWindows &windows, const QString &skinFolder) {
    // Windows not made yet are null, and Reskin returns on null. The main window is tested here
    // because it also needs ShowFamilyPicture.
    if (TMainWindow *main = windows.main.get()) {
        Reskin(main, skinFolder, QStringLiteral("Main.png"));
        main->ShowFamilyPicture(skinFolder);
    }
    Reskin(windows.progress.get(), skinFolder, QStringLiteral("Process.png"));
    Reskin(windows.profile.get(), skinFolder, QStringLiteral("Profile.png"));
    Reskin(windows.about.get(), skinFolder, QString());
}

} // namespace orvo
