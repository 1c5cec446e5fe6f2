#include "forms/conversionrun.h"

#include "engine/convertdef.h"
#include "forms/mainwindow.h"
#include "forms/profiletext.h"
#include "forms/progresswindow.h"
#include "platform/seam.h"
#include "shell/folders.h"
#include "skin/imagebutton.h"
#include "skin/imageitem.h"
#include "skin/listpanel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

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

void ReportFailures(const TProgressWindow &window) {
    if (!window.FailedClips.isEmpty())
        Tell(BoxKind::Error,
             QString::fromUtf8(kFailedClipsText) + '\n' + window.FailedClips.join('\n'));
}

} // namespace

void StartRun() {
    TProgressWindow *window = ProgressWindow;
    TMainWindow *main = MainWindow;
    // Start is hidden during a run; a second start would reset its index.
    if (!window || !main || window->Converting)
        return;
    if (!EnsureOutputFolder(*window)) {
        Tell(BoxKind::Error, QString::fromUtf8(kNoOutputFolderText));
        return;
    }
    main->engineObject().listen();
    window->ResetProgress();
    if (!ApplyProfile(*main) || !PrepareClip(*main, 0))
        return;
    window->TB_Start->hide();
    window->TB_Stop->show();
    window->StopRequested = false;
    window->Converting = true;
    window->ConvertedClips = 0;
    window->FailedClips.clear();
    ConvertClip(*main);
}

bool ApplyProfile(TMainWindow &main) {
    QComboBox *profiles = main.ComboBox_OutputSetting;
    const QString text = profiles ? profiles->currentText() : QString();
    if (text == QString::fromUtf8(kAddMyProfile)) {
        Tell(BoxKind::Information, QString::fromUtf8(kSelectProfileText));
        if (QLineEdit *edit = profiles->lineEdit())
            edit->selectAll();
        profiles->setFocus();
        return false;
    }
    ConvertDef &def = MyConvertDef();
    if (!ApplyProfileText(def, text, main.targetWidth, main.targetHeight))
        return false;
    def.Format = main.outputFormat;
    return true;
}

bool PrepareClip(TMainWindow &main, int32_t index) {
    const Image_Item *clip = main.TP_ImageList ? main.TP_ImageList->GetItem(index) : nullptr;
    if (!clip) {
        if (index == 0)
            Tell(BoxKind::Information, QString::fromUtf8(kNoClipText));
        return false;
    }
    const bool keep = main.TB_AS_Keep && main.TB_AS_Keep->Checked();
    PrepareRequest(MyConvertDef(), clip->Record(),
                   RunTarget{path_Work, main.outputExtension, main.outputFormat, keep},
                   main.targetWidth, main.targetHeight);

    main.convertingClipIndex = index;
    return true;
}

void ConvertClip(TMainWindow &main) {
    if (ProgressWindow)
        ProgressWindow->ShowClip();
    main.engineObject().convert(MyConvertDef());
}

void OnClipFinished(TMainWindow &main, int outcome, const QString &reason) {
    TProgressWindow *window = ProgressWindow;
    // A clip's end outside a run has nothing to advance.
    if (!window || !window->Converting)
        return;
    if (outcome == ORVO_CLIP_DONE) {
        ++window->ConvertedClips;
        window->SetProgress(100);
    } else {
        // A clip that did not complete is no success: its name and the
        // engine's reason are kept for
        // the end of the run. The engine writes under a temporary name and
        // renames only a complete file onto the destination, so whatever
        // stands under that name now is not ours and is left alone.
        if (!window->StopRequested) {
            window->FailedClips.append(FailureText(MyConvertDef().SourcePath, reason));
        }
    }
    if (window->StopRequested) {
        FinishRun(*window);
        return;
    }
    if (PrepareClip(main, main.convertingClipIndex + 1))
        ConvertClip(main);
    else
        FinishRun(*window);
}

void StopRun() {
    if (!ProgressWindow || !MainWindow)
        return;
    ProgressWindow->StopRequested = true;
    MainWindow->engineObject().stop();
}

void FinishRun(TProgressWindow &window) {
    window.Converting = false;
    window.TB_Start->show();
    window.TB_Stop->hide();
    if (window.StopRequested) {
        Tell(BoxKind::Information, QString::fromUtf8(kStoppedText));
        ReportFailures(window);
        return;
    }
    window.ShowRunOutcome();
    ReportFailures(window);
    if (window.ConvertedClips > 0)
        seam().openLink(QUrl::fromLocalFile(path_Work).toString());
}

} // namespace orvo
