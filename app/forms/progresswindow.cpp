/*
 * Creates the progress window and registers it in the global ProgressWindow pointer.
 */
#include "forms/progresswindow.h"

namespace orvo {

TProgressWindow *ProgressWindow = nullptr;

TProgressWindow::TProgressWindow(QWidget *parent) : TForm(parent) {
    ProgressWindow = this;
    setObjectName("ProgressWindow");
    setClientSize(546, 346);
    centreOnScreen();
}

} // namespace orvo
