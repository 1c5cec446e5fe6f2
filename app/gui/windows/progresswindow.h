#pragma once
// The modal window that starts, shows and stops a conversion run: a view of
// the queue it is given, whose Start and Stop only say that they were
// pressed (the window side of a run, conversionrun.h, acts on them). It
// shows the output folder, the clip being converted, the position reached
// in it and two percentages with sliding bars, the current clip's and the
// run's, the run's elapsed time and the time left for the clip and for the
// list (refreshed four times a second). Under the output folder it shows
// the run's predicted size and the folder's free space, asking for them
// (predictionWanted) when it is shown and when the folder changes. Pause
// holds a run and Resume lets it go on (disabled with an engine that cannot
// pause); the run's clock stands still meanwhile. A run that ends while the
// converter is not the active window is told to the desktop as a
// notification. Its "Keep the folders of the source" box (the program's
// b_MirrorFolders) writes the clips of a folder add into the same
// sub-folders of the output folder, for the next Start.
#include "gui/tform.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace orvo {

class ConversionQueue;
class DesktopNotice;
struct ProgramContext;
class RunClock;
struct RunTimes;
class TDynamicImageButton;
struct ConvertDef;
class TImage;

class TProgressWindow : public TForm {
    Q_OBJECT
public:
    TProgressWindow(ProgramContext &program, ConversionQueue &queue, QWidget *parent = nullptr);
    ~TProgressWindow() override;

    // Back to the idle picture: empty clip texts, the output folder, 0 %,
    // no time elapsed and none left known, Start shown, Stop, Pause and
    // Resume hidden.
    void ResetProgress();
    // Shows the clip of a request.
    void ShowClip(const ConvertDef &request);
    // The bars of clip index of count at the clip's percent (clamped to
    // 0..100).
    void SetProgress(int32_t percent, int32_t index, int32_t count);
    // The elapsed time and the times left ("--:--:--" while unknown).
    void ShowTimes(const RunTimes &times);
    // Where the run's clock keeps what each profile's runs cost this
    // machine (RunClock::useHistory); none by default.
    void UseRunHistory(const QString &file);
    // The predicted size and free space under the output folder.
    void ShowPrediction(const QString &text);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label_SrcName;
    QLabel *Label_DesName;
    QLabel *Label_StartTime;
    QLabel *Label_StopTime;
    QLabel *Label_Length;
    QLabel *Label_CurrentTime;
    QWidget *Panel_Progress;
    QLabel *Label_CP;
    QLabel *Label10;
    QLabel *Label_TP;
    QLabel *Label9;
    QLabel *Label11;
    QLabel *Label_Elapsed;
    QLabel *Label_ClipLeft;
    QLabel *Label_TotalLeft;
    QLabel *Label_Predicted;
    QLineEdit *Edit_WorkingFolder;
    QCheckBox *CB_MirrorFolders;

    TImage *Img_Background = nullptr;
    TImage *Img_Progress = nullptr;
    TImage *Img_CP = nullptr;
    TImage *Img_TP = nullptr;
    TDynamicImageButton *TB_Start = nullptr;
    TDynamicImageButton *TB_Stop = nullptr;
    TDynamicImageButton *TB_Close = nullptr;
    TDynamicImageButton *TB_Browse = nullptr;
    TDynamicImageButton *TB_Pause = nullptr;
    TDynamicImageButton *TB_Resume = nullptr;

    // The click handlers of TB_Close and TB_Browse.
    void CloseClick();
    void BrowseClick();

signals:
    void startRequested();            // TB_Start
    void stopRequested();             // TB_Stop
    void pauseRequested(bool paused); // TB_Pause (true), TB_Resume (false)
    // Shown, or the output folder changed: the prediction is due again.
    void predictionWanted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ProgramContext &m_program;
    ConversionQueue &m_queue;
    void FormCreate();
    // The view of the queue: the run's clips, progress and end.
    void FollowQueue();
    // Pause or Resume as the queue's run stands; neither outside a run.
    void ShowPauseButton();
    QLabel *PlaceLabel(const char *name, QWidget *parent, const QString &text, int left, int top);

    RunClock *m_clock = nullptr;
    QTimer *m_clockTimer = nullptr;
    DesktopNotice *m_notice = nullptr;
};

// The desktop notification of a run's end: "Conversion finished" or
// "Conversion stopped", and "N clips converted, M failed".
QString RunEndSummary(bool stopped);
QString RunEndBody(int converted, int failed);

// The box shown when the window is to close during a run.
extern const char *const kConvertingNowText;

} // namespace orvo
