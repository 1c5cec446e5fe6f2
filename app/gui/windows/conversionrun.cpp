#include "gui/windows/conversionrun.h"

#include "core/conversionqueue.h"
#include "core/folders.h"
#include "gui/controls/imagebutton.h"
#include "gui/seam.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/progresswindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace orvo {

const char *const kNoOutputFolderText = "Can not create output folder!";

namespace {

void Tell(BoxKind kind, const QString &text) {
    seam().messageBox(ProgressWindow, kind, text, BoxButtons::Ok);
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
bool EnsureOutputFolder(TProgressWindow &window) {
    if (FolderExists(path_Work) || MakeFolder(path_Work))
        return true;
    path_Work = DefaultWorkFolder();
    if (!FolderExists(path_Work))
        MakeFolder(path_Work);
    if (!FolderExists(path_Work))
        return false;
    window.Edit_WorkingFolder->setText(path_Work);
    return true;
}

} // namespace

void StartRun() {
    TProgressWindow *window = ProgressWindow;
    TMainWindow *main = MainWindow;
    // Start is hidden during a run.
    if (!window || !main || main->queue().converting())
        return;
    if (!EnsureOutputFolder(*window)) {
        Tell(BoxKind::Error, QString::fromUtf8(kNoOutputFolderText));
        return;
    }
    window->ResetProgress();
    QComboBox *profiles = main->ComboBox_OutputSetting;
    const QString text = profiles ? profiles->currentText() : QString();
    if (text == QString::fromUtf8(kAddMyProfile)) {
        Tell(BoxKind::Information, QString::fromUtf8(kSelectProfileText));
        if (QLineEdit *edit = profiles->lineEdit())
            edit->selectAll();
        profiles->setFocus();
        return;
    }
    if (!main->queue().applyProfile(text))
        return;
    const bool keep = main->TB_AS_Keep && main->TB_AS_Keep->Checked();
    main->queue().start(RunTarget{path_Work, main->outputExtension, main->outputFormat, keep});
}

void StopRun() {
    if (MainWindow)
        MainWindow->queue().stop();
}

QString RunEndSummary(bool stopped) {
    return stopped ? QStringLiteral("Conversion stopped") : QStringLiteral("Conversion finished");
}

QString RunEndBody(int converted, int failed) {
    const QString clips = converted == 1 ? QStringLiteral("1 clip converted")
                                         : QStringLiteral("%1 clips converted").arg(converted);
    return clips + QStringLiteral(", %1 failed").arg(failed);
}

} // namespace orvo
