#pragma once
// The main window: owns the engine binding, the clip list model with the
// conversion queue that runs over it and the planner that predicts its
// size, and the preview object. The clip list
// panel is a view of the model; the clip whose range the time-line shows is
// held by a persistent index. Its controls report through signals; the
// numbered messages it handles are the libraries'. Adding clips is in
// clipadder, the preview and range editing in mainwindowpreview.cpp; the
// progress window shows and drives the queue.
//
// Keys: Tab walks the controls (list, clip buttons, preview, time-line,
// device and profile, convert, the title buttons); Ctrl+O adds clips,
// Delete removes the selected ones, Space in the list plays or pauses,
// Ctrl+Return converts, F1 opens the help menu under its button. The
// family, the profile and the window's place are stored as they change.
//
// The windows it opens (progress, profile editor, about) are made by
// start-up after it and handed over with SetWindows; none is reachable
// otherwise.
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/engine.h"
#include "core/enginebinding.h"
#include "core/outputprofile.h"
#include "core/sizeplanner.h"
#include "gui/application.h"
#include "gui/tform.h"
#include "orvo/orvo_api.h"
#include "orvo/playfile.h"
#include "platform/windowmessage.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QMenu;
class QTimer;

namespace orvo {

class ClipAdder;
class ThumbnailMaker;
struct ProgramContext;
class Preview;
class TAboutWindow;
class TCheckImageButton;
class TDynamicImageButton;
class TFixProgress;
class TImage;
class TListPanel;
class TProfileWindow;
class TProgressWindow;
class TTrans;

extern const char *const kProductName;           // the window's title
extern const char *const kAddMyProfile;          // "Add my profile..."
extern const char *const kSelectProfileText;     // refusal when it is selected
extern const char *const kJoinTooFewText;        // refusal of a join of fewer than two clips
extern const char *const kOpenDialogFilter;      // the open dialog's filter text
extern const char *const kFolderNotWritableText; // %1: the thumbnail folder

class TMainWindow : public TForm {
    Q_OBJECT
public:
    explicit TMainWindow(ProgramContext &program, QWidget *parent = nullptr);
    ~TMainWindow() override;

    // The windows this one opens. One destroyed first is simply gone for
    // it; a window made alone (as tests make it) has none: Convert, the
    // profile commands and About then show nothing.
    struct Windows {
        TProgressWindow *progress = nullptr;
        TProfileWindow *profile = nullptr;
        TAboutWindow *about = nullptr;
    };
    void SetWindows(const Windows &windows);

    // The start-up steps after the windows exist and were handed over:
    // skinning this window, the progress window and the profile editor,
    // the family. False at the first step that fails.
    bool Initialise();

    // The folders, settings and version the program runs with.
    ProgramContext &program() { return m_program; }
    EngineBinding &engine() { return m_engine; }
    // Where the engine's end messages and callbacks arrive as signals.
    Engine &engineObject() { return m_engineObject; }
    // The clips, which the clip list panel shows.
    ClipList &clips() { return m_clips; }
    const ClipList &clips() const { return m_clips; }
    ConversionQueue &queue() { return m_queue; }
    SizePlanner &planner() { return m_planner; }
    WindowHandle *windowHandle() { return &m_handle; }
    ClipInfo &clipInfo() { return m_clipInfo; }

    bool adding() const;
    int32_t snapshotNumber() const { return m_snapshotNumber; }
    void advanceSnapshotNumber() { ++m_snapshotNumber; }

    // Commands.
    void AddFiles();
    // Adds files as the Add clips button does (one on this thread, several
    // on the adding thread); files given while a list is being added or
    // converted are added after it. The folder of the last clip taken is remembered for
    // the open dialog.
    void AddClipFiles(const QStringList &files);
    void ConvertCommand();
    // Opens the progress window for a join of the selected clips (two or
    // more, else a box says so): its Start makes one output of them (see
    // StartRun), until Convert opens it for the whole list again.
    void JoinCommand();
    // The same for the clips at rows, in their order.
    void JoinClips(const QList<int> &rows);
    // The progress window was opened for a join.
    bool JoinPending() const { return !m_joinClips.isEmpty(); }
    // The rows of that join still in the list, in the list's order.
    QList<int> JoinRows() const;
    void KeepRatioToggle();
    // The help menu at the pointer (its button) or, from F1, under the button.
    void HelpMenu();
    void EditProfile();
    void ComboBox_OutputSettingChange();
    // The menu handler, by the clicked item's name.
    void MenuCommand(const QString &name);
    QMenu *helpMenu() const { return m_helpMenu; }

    // Device family and profile list.
    void SelectFamily(int family);
    // The chosen family's device picture from a skin folder, its captions in
    // the program's language; none when the skin lacks the picture.
    void ShowFamilyPicture(const QString &skinFolder);
    void LoadProfileList();
    // A family chosen in ComboBox_Device: selected and remembered.
    void ComboBox_DeviceChange(int family);
    // The selected profile as the run applies it; for today's families a
    // profile that cannot be read sets `problem`.
    OutputProfile SelectedProfile(QString *problem = nullptr) const;

    // Preview and range editing.
    void StopPreview();
    void PreviewFirstSelected();
    void Play();
    void Pause();
    void SetPointHere(bool start);
    // The time-line shows clip's range (nothing, and the preview stops, for
    // an invalid index).
    void ShowRange(const QModelIndex &clip);
    void RangeMarkReleased(int which);
    void ThumbMoved(double percent, bool dragging);
    void SeekPercent(double percent);
    void PollTick();
    // The row of the clip whose range the time-line shows; -1 for none,
    // also once that clip was removed.
    int previewClip() const;
    Preview *preview() const { return m_preview; }
    QTimer *pollTimer() const { return m_pollTimer; }
    int32_t pollFailures() const { return m_pollFailures; }

    // Controls at fixed places that the skin does not draw: the preview
    // panel the player paints into and the two drop-down lists.
    QWidget *Panel_Preview = nullptr;
    QComboBox *ComboBox_OutputSetting = nullptr;
    // The device families, in the style of the profile list.
    QComboBox *ComboBox_Device = nullptr;

    // Run-time controls, in creation order.
    TListPanel *TP_ImageList = nullptr;
    TImage *Img_Background = nullptr;
    TDynamicImageButton *TB_Play = nullptr;
    TDynamicImageButton *TB_Stop = nullptr;
    TDynamicImageButton *TB_Pause = nullptr;
    TDynamicImageButton *TB_Next = nullptr;
    TDynamicImageButton *TB_Previous = nullptr;
    TFixProgress *TP_Progress = nullptr;
    TDynamicImageButton *TB_Close = nullptr;
    TCheckImageButton *TB_AS_Keep = nullptr;
    TDynamicImageButton *TB_Min = nullptr;
    TDynamicImageButton *TB_Help = nullptr;
    TDynamicImageButton *TB_AddFile = nullptr;
    TDynamicImageButton *TB_DelFile = nullptr;
    TDynamicImageButton *TB_Edit = nullptr;
    TDynamicImageButton *TB_Convert = nullptr;
    TImage *Img_VideoPic = nullptr;

protected:
    bool windowMessage(WindowMessageEvent &message) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void CreateControls();
    // Shortcuts, Space in the list, the names a screen reader hears and the
    // Tab order.
    void ConnectKeys();
    void PopUpHelp(const QPoint &at);
    // Convert and Join: the progress window over this one.
    void OpenProgressWindow();
    // The place and the profile of the last session, where they still fit.
    void RestoreHabits();
    void DestroyControls();
    void AddWaitingFiles();
    // Whether a run's window is up: files handed over meanwhile wait.
    bool progressShown() const;
    void ConnectPreview();
    void PreviewReady(const PlayerMedia &media);
    void ReportUnexpectedError(const QString &message);

    EngineBinding m_engine;
    Engine m_engineObject{m_engine};
    ClipList m_clips;
    ConversionQueue m_queue{m_engineObject, m_clips};
    SizePlanner m_planner{m_engineObject, m_clips, m_queue};
    ProgramContext &m_program;
    QPointer<TProgressWindow> m_progressWindow;
    QPointer<TProfileWindow> m_profileWindow;
    QPointer<TAboutWindow> m_aboutWindow;
    // The selected device, which the run and the profile editor work with.
    int32_t m_deviceFamily = 0;
    PostingWindowHandle m_handle;
    ClipInfo m_clipInfo{};
    int32_t m_snapshotNumber = 0;
    ExceptionHandler m_savedHandler;
    ClipAdder *m_adder = nullptr;
    ThumbnailMaker *m_thumbnails = nullptr;
    QMenu *m_helpMenu = nullptr;
    QTimer *m_pollTimer = nullptr;
    QTimer *m_waitingTimer = nullptr;
    QTimer *m_placeTimer = nullptr;
    QStringList m_waitingFiles;
    Preview *m_preview = nullptr;
    QPersistentModelIndex m_previewClip;
    QList<QPersistentModelIndex> m_joinClips; // of JoinCommand
    int32_t m_pollFailures = 0;
    bool m_seeking = false;
};

} // namespace orvo
