#pragma once
// The modal window that starts, shows and stops a conversion run: the
// output folder, the clip being converted, the position reached in it and
// two percentages with sliding bars, the current clip's and the run's.
#include "platform/tform.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QLabel;
class QLineEdit;

namespace orvo {

class TDynamicImageButton;
class TImage;

class TProgressWindow : public TForm {
    Q_OBJECT
public:
    explicit TProgressWindow(QWidget *parent = nullptr);
    ~TProgressWindow() override;

    // Back to the idle picture: empty clip texts, index 0, the list's clip
    // count, the output folder, 0 %, Start shown and Stop hidden.
    void ResetProgress();
    // Shows the prepared clip of MyConvertDef.
    void ShowClip();
    // The current clip's percent (clamped to 0..100) and the run's.
    void SetProgress(int32_t percent);
    // At the end of a run the run's bar shows the share of clips written,
    // the clip's bar what the last clip reached.
    void ShowRunOutcome();

    // The display update of one status line of the engine object.
    void ShowStatus(const QString &line);

    // Run state (the converting clip index is the main window's).
    bool StopRequested = false;
    bool Converting = false;
    int32_t ClipStartSeconds = 0;
    int32_t ClipLengthSeconds = 0;
    int32_t ClipCount = 0;
    // Outcome of the run so far: clips written, and "name: reason" of each
    // clip the engine could not convert.
    int32_t ConvertedClips = 0;
    QStringList FailedClips;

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
    QLineEdit *Edit_WorkingFolder;

    TImage *Img_Background = nullptr;
    TImage *Img_Progress = nullptr;
    TImage *Img_CP = nullptr;
    TImage *Img_TP = nullptr;
    TDynamicImageButton *TB_Start = nullptr;
    TDynamicImageButton *TB_Stop = nullptr;
    TDynamicImageButton *TB_Close = nullptr;
    TDynamicImageButton *TB_Browse = nullptr;

    // The click handlers of TB_Close and TB_Browse.
    void CloseClick();
    void BrowseClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    // The run's clip count, grown by clips added since Start.
    int32_t RunClipCount();
    QLabel *PlaceLabel(const char *name, QWidget *parent, const QString &text, int left, int top);
};

extern TProgressWindow *ProgressWindow;

// The box shown when the window is to close during a run.
extern const char *const kConvertingNowText;

} // namespace orvo
