#include "main/startup.h"

#include "core/folders.h"
#include "gui/application.h"
#include "gui/seam.h"
#include "gui/windows/conversionrun.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/profilewindow.h"
#include "gui/windows/progresswindow.h"
#include "main/commandline.h"
#include "main/splash.h"
#include "platform/singleinstance.h"
#include "platform/termsignal.h"

#include <QDir>
#include <QUrl>

#include <exception>

namespace orvo {

const char *const kInstanceMarker = "Orvomp4 Converter";

QStringList CommandLineFiles(const QStringList &arguments, const QString &workingFolder) {
    QStringList files;
    for (const QString &argument : arguments.mid(1)) {
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        if (!path.isEmpty())
            files.append(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path)));
    }
    return files;
}

void TakeHandedOverFiles(const QStringList &files) {
    if (!MainWindow)
        return;
    if (MainWindow->isMinimized())
        MainWindow->showNormal();
    MainWindow->raise();
    MainWindow->activateWindow();
    MainWindow->AddClipFiles(files);
}

bool StartConverter(ProgramContext &program) {
    StartUp = new TStartUp;
    FadeInSplash(StartUp, program.path_Skin);

    new TMainWindow(program);
    new TProfileWindow(program);
    ConnectRun(*new TProgressWindow(program, MainWindow->queue()));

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
    // Options ask for the command-line mode, which needs no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (WantsCommandLine(arguments))
        return RunCommandLine(argc, argv);
    OrvoApplication app(argc, argv);
    // Files named on the command line (a file manager's "Open with") go to
    // the running converter when there is one.
    const QStringList files = CommandLineFiles(app.arguments(), QDir::currentPath());
    SingleInstance marker(QString::fromLatin1(kInstanceMarker));
    if (marker.handOver(files))
        return -1;
    marker.claim();
    QObject::connect(&marker, &SingleInstance::handedOver, &TakeHandedOverFiles);
    // Ending the session closes the window the way its close button does.
    TerminationRequest endRequest;
    QObject::connect(&endRequest, &TerminationRequest::requested, [] {
        if (MainWindow)
            MainWindow->close();
        else
            Application()->terminate();
    });
    QApplication::setApplicationDisplayName("Orvo Video Converter");
    ProgramContext program;
    InitPaths(program, QCoreApplication::applicationDirPath());

    try {
        if (StartConverter(program)) {
            MainWindow->show();
            MainWindow->AddClipFiles(files);
        }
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
