#include "forms/profilewindow.h"

namespace orvo {

TProfileWindow *ProfileWindow = nullptr;

TProfileWindow::TProfileWindow(QWidget *parent) : TForm(parent) {
    ProfileWindow = this;
    setObjectName("ProfileWindow");
    setClientSize(480, 366);
    centreOnScreen();
}

} // namespace orvo
