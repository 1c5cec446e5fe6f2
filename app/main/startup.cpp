#include "main/startup.h"

#include "core/folders.h"
#include "core/runcost.h"
#include "core/runrecorder.h"
#include "core/translations.h"
#include "gui/application.h"
#include "gui/seam.h"
#include "gui/windows/aboutwindow.h"
#include "gui/windows/conversionrun.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/profilewindow.h"
#include "gui/windows/progresswindow.h"
#include "main/appearance.h"
#include "main/commandline.h"
#include "main/splash.h"
#include "platform/singleinstance.h"
#include "platform/termsignal.h"

#include <QDir>
#include <QTimer>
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

void TakeHandedOverFiles(TMainWindow &main, const QStringList &files) {
    if (main.isMinimized())
        main.showNormal();
    main.raise();
    main.activateWindow();
    main.AddClipFiles(files);
}

ConverterWindows::~ConverterWindows() = default;

bool StartConverter(ProgramContext &program, ConverterWindows &windows) {
    TStartUp splash;
    FadeInSplash(&splash, program.path_Skin);

    windows.main = std::make_unique<TMainWindow>(program);
    TMainWindow &main = *windows.main;
    windows.profile = std::make_unique<TProfileWindow>(program);
    windows.progress = std::make_unique<TProgressWindow>(program, main.queue());
    ConnectRun(*windows.progress, main);
    windows.about = std::make_unique<TAboutWindow>(&main, program);
    main.SetWindows({windows.progress.get(), windows.profile.get(), windows.about.get()});

    const bool ready = !Application()->terminated() && main.Initialise();
    if (!ready)
        Application()->terminate();

    FadeOutSplash(&splash);
    splash.close();
    return ready;
}

void DestroyForms(ConverterWindows &windows) {
    // Owned forms go in the reverse order of their creation.
    windows.about.reset();
    windows.progress.reset();
    windows.profile.reset();
    windows.main.reset();
}

void EndSession(ConverterWindows &windows, RunRecorder *recorder) {
    if (recorder)
        recorder->suspend();
    if (!windows.main) {
        Application()->terminate();
        return;
    }
    windows.main->queue().stop();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isModal() && window->isVisible())
            window->hide();
    windows.main->close();
    // Every loop ends, the nested ones of boxes too, and none starts again.
    QCoreApplication::exit(0);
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
    ConverterWindows windows;
    QObject::connect(&marker, &SingleInstance::handedOver, [&windows](const QStringList &files) {
        if (windows.main)
            TakeHandedOverFiles(*windows.main, files);
    });
    // The run of the windows is kept as it goes, so that one the program
    // dies in can be taken up at the next start.
    std::unique_ptr<RunRecorder> recorder;
    // Ending the session closes the window the way its close button does,
    // at any moment: boxes and modal windows (whose loops would hold the
    // program) close first, and a run going is left ready to take up.
    TerminationRequest endRequest;
    QObject::connect(&endRequest, &TerminationRequest::requested,
                     [&windows, &recorder] { EndSession(windows, recorder.get()); });
    QApplication::setApplicationDisplayName("Orvo Video Converter");
    ProgramContext program;
    InitPaths(program, QCoreApplication::applicationDirPath());
    InstallTranslations(app, TranslationsFolder(program.path_Shipped));
    AppearanceFollower appearance(program, windows);

    try {
        if (StartConverter(program, windows)) {
            recorder = std::make_unique<RunRecorder>(windows.main->queue(), windows.main->clips());
            windows.progress->UseRunHistory(RunHistory::defaultFile());
            windows.main->show();
            windows.main->AddClipFiles(files);
            QTimer::singleShot(0, windows.main.get(), [&windows, &recorder] {
                OfferWaitingRun(*windows.main, *windows.progress, *recorder);
            });
        }
        app.runMessageLoop();
    } catch (const std::exception &error) {
        seam().messageBox(nullptr, BoxKind::Error, QString::fromUtf8(error.what()), BoxButtons::Ok);
    } catch (...) {
        seam().messageBox(nullptr, BoxKind::Error, QString(), BoxButtons::Ok);
    }
    DestroyForms(windows);
    return 0;
}

} // namespace orvo
