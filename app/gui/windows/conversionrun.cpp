/*
 * Runs conversions from the progress window. StartRun checks the output folder and the chosen
 * profile, plans sizes and free room, then starts the queue. It starts either a join of chosen
 * rows or a plain run that skips clips already finished. PredictRun replans only to refresh the
 * estimate, which reaches the window through the planner's changed signal that ConnectRun wires.
 * OfferWaitingRun restores an interrupted run's settings and clips, then starts it through
 * StartRun. All state lives in the main window, its queue and its planner.
 */
#include "gui/windows/conversionrun.h"

#include "core/catalogue.h"
#include "core/clipadder.h"
#include "core/conversionqueue.h"
#include "core/devicefamily.h"
#include "core/folders.h"
#include "core/profiletext.h"
#include "core/programcontext.h"
#include "core/runrecorder.h"
#include "core/sizeplan.h"
#include "gui/controls/imagebutton.h"
#include "gui/seam.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/progresswindow.h"
#include "platform/storagespace.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace orvo {

const char *const kNoOutputFolderText =
    QT_TRANSLATE_NOOP("orvo::TProgressWindow", "Can not create output folder!");
const char *const kResumeRunText = QT_TRANSLATE_NOOP(
    "orvo::TProgressWindow", "The last conversion run did not end: %1 of %2 clips are finished.\n"
                             "Output folder: %3\n\nResume it? (No discards it.)");
const char *const kResumeProfileGoneText = QT_TRANSLATE_NOOP(
    "orvo::TProgressWindow", "The interrupted run cannot be resumed: its profile \"%1\" is gone.");

namespace {

// A box with one OK button, whose answer is not used.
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
    // The user's folder is tried first, as it exists or is made now. Otherwise path_Work is
    // overwritten with the default folder, which is made if missing. On failure the default stays
    // in path_Work even though false is returned, and the edit box is only updated on success.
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

RunTarget TargetOf(TMainWindow &main, const OutputProfile &profile) {
    // The values go in the order RunTarget takes them: folder, extension, format, keep-ratio
    // button state, catalogue section, cut profile name, mirror flag.
    return {main.program().path_Work,
            profile.extension(),
            profile.format(),
            main.TB_AS_Keep->Checked(),
            CatalogueSection(profile.family),
            CutProfileText(profile.text).name,
            main.program().b_MirrorFolders};
}

// Plans what Start would write: the join the window was opened for, else
// every clip of the list.
void PlanRun(TMainWindow &main, const ConvertDef &request, const RunTarget &target, int32_t width,
             int32_t height, SizePlanner::Ask ask) {
    if (main.JoinPending())
        main.planner().planJoin(request, target, width, height, main.JoinRows(), ask);
    else
        main.planner().plan(request, target, width, height, ask);
}

// Whether the run may write what the planner predicts into target's folder:
// refused with a box where a file system cannot hold an output, asked where
// the outputs pass the free space.
bool RoomForRun(TMainWindow &main, TProgressWindow &window, const RunTarget &target) {
    const ConversionQueue &queue = main.queue();
    const SizePlanner &planner = main.planner();
    // Planned with Ask::None for this very target, so the planner's totals below describe what
    // Start would write.
    PlanRun(main, queue.request(), target, queue.targetWidth(), queue.targetHeight(),
            SizePlanner::Ask::None);
    const StorageSpace space = StorageOf(target.folder);
    // Storage that cannot be queried never blocks a run.
    if (!space.known)
        return true;
    // Checked before free space: an output too large for the file system is refused even when
    // space suffices, with no choice given.
    const QStringList tooLarge = planner.tooLargeFor(space.fileSystem);
    if (!tooLarge.isEmpty()) {
        Tell(window, BoxKind::Error, TooLargeForFatText(tooLarge));
        return false;
    }
    // A negative free count lets the run go. With 3 GB planned and 2 GB free the user is asked,
    // and only Yes lets the run start.
    if (space.freeBytes < 0 || planner.totalBytes() <= space.freeBytes)
        return true;
    return seam().messageBox(&window, BoxKind::Confirmation,
                             NoRoomQuestion(planner.totalBytes(), space.freeBytes),
                             BoxButtons::YesNo) == BoxAnswer::Yes;
}

QString PredictionText(const SizePlanner &planner, const QString &folder) {
    const StorageSpace space = StorageOf(folder);
    // -1 goes in when free space is unknown.
    return PredictionLine(planner.totalBytes(), planner.rough(),
                          space.known ? space.freeBytes : -1);
}

} // namespace

void StartRun(TMainWindow &main, TProgressWindow &window, const QSet<quint64> &finished) {
    // Start is hidden during a run.
    if (main.queue().converting())
        return;
    if (!EnsureOutputFolder(main.program(), window)) {
        Tell(window, BoxKind::Error, TProgressWindow::tr(kNoOutputFolderText));
        return;
    }
    // Reset only once the folder is settled, so a folder failure leaves the previous progress
    // shown.
    window.ResetProgress();
    QComboBox *profiles = main.ComboBox_OutputSetting;
    // The kAddMyProfile entry is no usable profile: the user is told to pick one, and focus goes
    // to the combo with its edit text selected.
    if (profiles->currentText() == TMainWindow::tr(kAddMyProfile)) {
        Tell(window, BoxKind::Information, TMainWindow::tr(kSelectProfileText));
        if (QLineEdit *edit = profiles->lineEdit())
            edit->selectAll();
        profiles->setFocus();
        return;
    }
    QString problem;
    // problem holds whatever SelectedProfile reports; applyProfile receives it, and a false return
    // ends the start without a box from this function.
    const OutputProfile profile = main.SelectedProfile(&problem);
    if (!main.queue().applyProfile(profile, problem))
        return;
    const RunTarget target = TargetOf(main, profile);
    // A pending join uses its own rows and ignores finished. Fewer than two rows only bring a
    // notice.
    if (main.JoinPending()) {
        const QList<int> rows = main.JoinRows();
        if (rows.size() < 2)
            Tell(window, BoxKind::Information, TMainWindow::tr(kJoinTooFewText));
        else if (RoomForRun(main, window, target))
            main.queue().startJoin(target, rows);
        return;
    }
    if (RoomForRun(main, window, target))
        main.queue().start(target, finished);
}

void PredictRun(TMainWindow &main, TProgressWindow &window) {
    if (main.queue().converting())
        return;
    ConvertDef request;
    int32_t width = 0;
    int32_t height = 0;
    const OutputProfile profile = main.SelectedProfile();
    // Nothing to estimate: the prediction is blanked when there are no clips, when a join lacks
    // two rows, when the add-profile entry is shown, or when the profile cannot be applied.
    if (main.clips().count() == 0 || (main.JoinPending() && main.JoinRows().size() < 2) ||
        main.ComboBox_OutputSetting->currentText() == QString::fromUtf8(kAddMyProfile) ||
        !ApplyOutputProfile(request, profile, width, height)) {
        window.ShowPrediction(QString());
        return;
    }
    // PlanRun returns nothing here; the estimate reaches the window through the planner's changed
    // signal connected in ConnectRun.
    PlanRun(main, request, TargetOf(main, profile), width, height,
            SizePlanner::Ask::ConstantQuality);
}

void StopRun(TMainWindow &main) {
    main.queue().stop();
}

namespace {

// The profile called name in the family main shows; false when none is.
bool SelectProfileNamed(TMainWindow &main, const QString &name) {
    QComboBox *profiles = main.ComboBox_OutputSetting;
    for (int i = 0; i < profiles->count(); ++i) {
        // Only items carrying data are candidates, and only the cut name is compared, so the first
        // item whose name matches is chosen.
        if (profiles->itemData(i).isValid() && CutProfileText(profiles->itemText(i)).name == name) {
            profiles->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

} // namespace

void OfferWaitingRun(TMainWindow &main, TProgressWindow &window, RunRecorder &recorder) {
    const std::optional<RunState> state = recorder.waitingRun();
    if (!state)
        return;
    const QString offer = QString::fromUtf8(kResumeRunText)
                              .arg(state->finishedCount())
                              .arg(state->clips.size())
                              .arg(state->folder);
    // Any answer other than Yes discards the recorded run.
    if (seam().messageBox(&main, BoxKind::Confirmation, offer, BoxButtons::YesNo) !=
        BoxAnswer::Yes) {
        recorder.discard();
        return;
    }
    // The family is switched first so the profile combo lists that family's profiles before the
    // name is searched. A negative family means the section is unknown.
    const int family = FamilyOfSection(state->family);
    if (family >= 0)
        main.ComboBox_DeviceChange(family);
    if (family < 0 || !SelectProfileNamed(main, state->profile)) {
        Tell(window, BoxKind::Error, QString::fromUtf8(kResumeProfileGoneText).arg(state->profile));
        recorder.discard();
        return;
    }
    // The run's folder, ratio and mirror settings replace the current ones before its clips are
    // added back.
    main.program().path_Work = state->folder;
    main.program().b_KeepRatio = state->keepRatio;
    main.program().b_MirrorFolders = state->mirror;
    main.TB_AS_Keep->SetChecked(state->keepRatio);
    // Probed on this thread, one by one, as a single added file is; the
    // list takes their thumbnails as they come into view.
    ClipAdder adder(main.engine(), main.clips());
    // takeUp adds the run's clips through adder and returns the ids of those already converted.
    const QSet<quint64> finished = recorder.takeUp(*state, adder);
    // Killed after its last clip was written: nothing is left to convert.
    if (finished.size() == main.clips().count()) {
        recorder.discard();
        return;
    }
    // Started once the window is up, as Start would be.
    QTimer::singleShot(0, &window, [&main, &window, finished] {
        if (window.isVisible())
            StartRun(main, window, finished);
    });
    // A join is made again from the clips still there.
    if (state->join && main.clips().count() > 1)
        main.JoinClips(main.clips().rows());
    else
        main.ConvertCommand();
}

void ConnectRun(TProgressWindow &window, TMainWindow &main) {
    // Each connection has window as its context, so all of them end when the window is destroyed.
    QObject::connect(&window, &TProgressWindow::startRequested, &window,
                     [&main, &window] { StartRun(main, window); });
    QObject::connect(&window, &TProgressWindow::stopRequested, &window, [&main] { StopRun(main); });
    QObject::connect(&window, &TProgressWindow::pauseRequested, &window,
                     [&main](bool paused) { main.queue().pause(paused); });
    const auto predict = [&main, &window] { PredictRun(main, window); };
    QObject::connect(&window, &TProgressWindow::predictionWanted, &window, predict);
    // After a run ends, the estimate is worked out again for the list as it now stands.
    QObject::connect(&main.queue(), &ConversionQueue::runFinished, &window, predict);
    QObject::connect(&main.planner(), &SizePlanner::changed, &window, [&main, &window] {
        // The text uses the current path_Work, so free space follows any folder change made since
        // the plan.
        window.ShowPrediction(PredictionText(main.planner(), main.program().path_Work));
    });
}

} // namespace orvo
