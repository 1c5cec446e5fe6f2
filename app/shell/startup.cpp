/*
 * Runs the program. It checks for a single instance and sets the folders. It then creates the
 * forms behind a splash and runs the message loop, and any exception from either of these is shown
 * in an error box. Afterwards the forms are destroyed in the reverse order of their creation.
 */
#include "shell/startup.h"

#include "forms/mainwindow.h"
#include "forms/profilewindow.h"
#include "forms/progresswindow.h"
#include "platform/seam.h"
#include "platform/singleinstance.h"
#include "shell/application.h"
#include "shell/folders.h"
#include "shell/splash.h"

#include <exception>

namespace orvo {

const char *const kInstanceMarker = "Orvomp4 Converter";

bool StartConverter() {
    StartUp = new TStartUp;
    FadeInSplash(StartUp);

    new TMainWindow;
    new TProfileWindow;
    new TProgressWindow;

    // Initialise is skipped when the application is already terminating; a failed start terminates
    // it and the main window is not shown.
    const bool ready = !Application()->terminated() && MainWindow->Initialise();
    if (!ready)
        Application()->terminate();

    FadeOutSplash(StartUp);
    StartUp->close();
    delete StartUp;
    StartUp = nullptr;
    return ready;
}

void DestroyForms() {
    // Owned forms go in the reverse order of their creation.
    delete ProgressWindow;
    ProgressWindow = nullptr;
    delete ProfileWindow;
    ProfileWindow = nullptr;
    delete MainWindow;
}

int RunProgram(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    SingleInstance marker(QString::fromLatin1(kInstanceMarker));
    // A second copy returns -1 before it claims the marker or touches any folder.
    if (marker.otherIsRunning())
        return -1;
    marker.claim();
    QApplication::setApplicationDisplayName("Orvo Video Converter");
    InitPaths(QCoreApplication::applicationDirPath());

    try {
        if (StartConverter())
            MainWindow->show();
        app.runMessageLoop();
    } catch (const std::exception &error) {
        seam().messageBox(nullptr, BoxKind::Error, QString::fromUtf8(error.what()), BoxButtons::Ok);
    } catch (...) {
        seam().messageBox(nullptr, BoxKind::Error, QString(), BoxButtons::Ok);
    }
    DestroyForms();
    return 0;
}

} // namespace orvo
