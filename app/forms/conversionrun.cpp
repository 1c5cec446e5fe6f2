#include "forms/conversionrun.h"

#include "engine/convertdef.h"
#include "engine/runmath.h"
#include "forms/mainwindow.h"
#include "forms/profiletext.h"
#include "forms/progresswindow.h"
#include "platform/seam.h"
#include "shell/folders.h"
#include "shell/timetext.h"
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
    def.VideoCodec = QStringLiteral("mpeg4");
    def.AudioCodec = QStringLiteral("aac");
    const ProfileFields fields = CutProfileText(text);
    if (fields.frameSize.size() < 3)
        return false;
    main.targetWidth = fields.frameWidth;
    main.targetHeight = fields.frameHeight;
    def.FrameSize = fields.frameSize.toLower();
    def.VideoBitRate = fields.videoBitRate.toLower();
    def.FrameRate = fields.frameRate.toLower();
    def.AudioBitRate = fields.audioBitRate;
    def.AudioSampleRate = SampleRateText(fields.sampleRate);
    def.AudioChannels = fields.channels;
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
    ConvertDef &def = MyConvertDef();
    def.StartSeconds = clip->StartPoint();
    def.StopSeconds = clip->StopPoint();
    def.LengthSeconds = def.StopSeconds - def.StartSeconds;
    def.StartText = FormatTime(def.StartSeconds);
    def.StopText = FormatTime(def.StopSeconds);
    // The record holds whole seconds, the clip runs on to its real end: a
    // stop point at the clip's end converts to the end, never cuts it short.
    def.LengthText =
        def.StopSeconds >= clip->Duration() ? QString() : QString::number(def.LengthSeconds);
    def.SourcePath = clip->FileName();
    def.Volume = QStringLiteral("100");
    def.DestinationPath = ChooseDestination(path_Work, def.SourcePath, main.outputExtension);

    Padding padding;
    if (main.TB_AS_Keep && main.TB_AS_Keep->Checked())
        padding = KeepRatioPadding(clip->FrameWidth(), clip->FrameHeight(), main.targetWidth,
                                   main.targetHeight);
    def.PadTop = QString::number(padding.top);
    def.PadBottom = QString::number(padding.bottom);
    def.PadLeft = QString::number(padding.left);
    def.PadRight = QString::number(padding.right);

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
            QString failure = FileNamePart(MyConvertDef().SourcePath);
            if (!reason.isEmpty())
                failure += QStringLiteral(": ") + reason;
            window->FailedClips.append(failure);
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
