#include "gui/windows/conversionrun.h"

#include "core/conversionqueue.h"
#include "core/folders.h"
#include "core/programcontext.h"
#include "gui/controls/imagebutton.h"
#include "gui/seam.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/progresswindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace orvo {

const char *const kNoOutputFolderText =
    QT_TRANSLATE_NOOP("orvo::TProgressWindow", "Can not create output folder!");

namespace {

void Tell(TProgressWindow &window, BoxKind kind, const QString &text) {
    seam().messageBox(&window, kind, text, BoxButtons::Ok);
}

bool FolderExists(const QString &path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// One level only: missing parent folders are not made.
bool MakeFolder(const QString &path) {
    return !path.isEmpty() && QDir().mkdir(path);
}

// The output folder, or the default one in its place; false when neither
// can be had.
bool EnsureOutputFolder(ProgramContext &program, TProgressWindow &window) {
    if (FolderExists(program.path_Work) || MakeFolder(program.path_Work))
        return true;
    program.path_Work = DefaultWorkFolder();
    if (!FolderExists(program.path_Work))
        MakeFolder(program.path_Work);
    if (!FolderExists(program.path_Work))
        return false;
    window.Edit_WorkingFolder->setText(program.path_Work);
    return true;
}

} // namespace

void StartRun(TMainWindow &main, TProgressWindow &window) {
    // Start is hidden during a run.
    if (main.queue().converting())
        return;
    if (!EnsureOutputFolder(main.program(), window)) {
        Tell(window, BoxKind::Error, TProgressWindow::tr(kNoOutputFolderText));
        return;
    }
    window.ResetProgress();
    QComboBox *profiles = main.ComboBox_OutputSetting;
    if (profiles->currentText() == TMainWindow::tr(kAddMyProfile)) {
        Tell(window, BoxKind::Information, TMainWindow::tr(kSelectProfileText));
        if (QLineEdit *edit = profiles->lineEdit())
            edit->selectAll();
        profiles->setFocus();
        return;
    }
    QString problem;
    const OutputProfile profile = main.SelectedProfile(&problem);
    if (!main.queue().applyProfile(profile, problem))
        return;
    const bool keep = main.TB_AS_Keep->Checked();
    main.queue().start(
        RunTarget{main.program().path_Work, profile.extension(), profile.format(), keep});
}

void StopRun(TMainWindow &main) {
    main.queue().stop();
}

void ConnectRun(TProgressWindow &window, TMainWindow &main) {
    QObject::connect(&window, &TProgressWindow::startRequested, &window,
                     [&main, &window] { StartRun(main, window); });
    QObject::connect(&window, &TProgressWindow::stopRequested, &window, [&main] { StopRun(main); });
}

} // namespace orvo
