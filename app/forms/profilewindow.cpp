/*
 * Creates the modal profile editor window and registers it in the global ProfileWindow pointer.
 */
#include "forms/profilewindow.h"

#include "platform/seam.h"

namespace orvo {

TProfileWindow *ProfileWindow = nullptr;

TProfileWindow::TProfileWindow(QWidget *parent) : TForm(parent) {
    ProfileWindow = this;
    setObjectName("ProfileWindow");
    setClientSize(480, 366);
    centreOnScreen();
}

void TProfileWindow::PrepareProfileEditor(int) { m_saved = false; }

void TProfileWindow::LoadProfile(int) {}

bool OpenProfileEditor(int family, int number) {
    ProfileWindow->PrepareProfileEditor(family);
    if (number >= 0)
        ProfileWindow->LoadProfile(number);
    // The modal show returns before Saved is read, so the result reflects this showing only.
    seam().showModal(ProfileWindow);
    return ProfileWindow->Saved();
}

} // namespace orvo
