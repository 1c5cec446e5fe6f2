/*
 * Shows one conversion run of the queue: the current clip's names and times, two picture bars with
 * their percentages, and the elapsed and remaining times. FollowQueue turns the queue's signals
 * into these updates and keeps a RunClock whose times a 250 ms timer shows while a run lasts. Most
 * buttons do not act on the queue themselves but emit requests such as startRequested,
 * stopRequested and pauseRequested. Browse instead changes the output folder, and only while idle.
 * The Start/Stop swap and ShowPauseButton read the queue's state, and closing is refused while it
 * converts.
 */
#include "gui/windows/progresswindow.h"

#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/convertdef.h"
#include "core/programcontext.h"
#include "core/runclock.h"
#include "core/runmath.h"
#include "core/settings.h"
#include "core/timetext.h"
#include "gui/access/skinnedaccess.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/timage.h"
#include "gui/seam.h"
#include "gui/skin/formparts.h"
#include "gui/skin/trans.h"
#include "orvo/orvo_api.h"
#include "platform/desktopnotice.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace orvo {

// Shown by closeEvent when a close arrives during a run.
const char *const kConvertingNowText =
    QT_TRANSLATE_NOOP("orvo::TProgressWindow", "Converting clips now!\nPlease stop it first!");

namespace {

// What every time label shows before a clip sets it.
const QString kZeroTime = QStringLiteral("00:00:00");
const char *const kUnknownLeft = QT_TRANSLATE_NOOP("orvo::TProgressWindow", "--:--:-- left");
// The time display's refresh, not one per status line.
constexpr int kClockRefreshMs = 250;

// A time left in whole seconds rounded up (0 only when nothing is left),
// a day or more as the day's last second.
QString LeftText(const std::optional<double> &seconds) {
    // No estimate yet: the unknown text.
    if (!seconds)
        return TProgressWindow::tr(kUnknownLeft);
    // An estimate of 61.2 seconds shows 62 and one of 100000 shows 86399; ceil gives 0 only for
    // exactly nothing left.
    return TProgressWindow::tr("%1 left").arg(
        FormatTime(int32_t(std::ceil(std::min(*seconds, 86399.0)))));
}

} // namespace

TProgressWindow::TProgressWindow(ProgramContext &program, ConversionQueue &queue, QWidget *parent)
    : TForm(parent), m_program(program), m_queue(queue) {
    setObjectName("ProgressWindow");
    setClientSize(546, 346);
    setClosesOnEscape(true);
    centreOnScreen();
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    // The labels and fields at fixed places; the skin draws the rest.
    Label1 = PlaceLabel("Label1", this, tr("Current Clip :"), 32, 88);
    Label2 = PlaceLabel("Label2", this, tr("Destination Name :"), 32, 120);
    Label5 = PlaceLabel("Label5", this, tr("Start Time :"), 32, 160);
    Label6 = PlaceLabel("Label6", this, tr("Stop Time :"), 216, 160);
    Label3 = PlaceLabel("Label3", this, tr("Total Length :"), 32, 184);
    Label4 = PlaceLabel("Label4", this, tr("Current Time :"), 216, 184);
    // The value labels get fixed widths after PlaceLabel sized them to their text, so longer names
    // and times fit.
    Label_SrcName = PlaceLabel("Label_SrcName", this, QString(), 128, 88);
    Label_SrcName->resize(345, 13);
    Label_DesName = PlaceLabel("Label_DesName", this, QString(), 128, 120);
    Label_DesName->resize(345, 13);
    Label_StartTime = PlaceLabel("Label_StartTime", this, kZeroTime, 120, 160);
    Label_StartTime->resize(50, 13);
    Label_StopTime = PlaceLabel("Label_StopTime", this, kZeroTime, 304, 160);
    Label_StopTime->resize(50, 13);
    Label_Length = PlaceLabel("Label_Length", this, kZeroTime, 120, 184);
    Label_Length->resize(50, 13);
    Label_CurrentTime = PlaceLabel("Label_CurrentTime", this, kZeroTime, 304, 184);
    Label_CurrentTime->resize(50, 13);

    Panel_Progress = new QWidget(this);
    Panel_Progress->setObjectName("Panel_Progress");
    Panel_Progress->setGeometry(139, 241, 280, 33);
    // Disabled: presses fall through to the form, which drags the window;
    // the numbers inside keep their normal colour.
    Panel_Progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The percentages sit right-aligned inside the panel, the clip's at row -2 and the list's at
    // row 20.
    Label_CP = PlaceLabel("Label_CP", Panel_Progress, "100", 122, -2);
    Label_CP->resize(18, 13);
    Label_CP->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label10 = PlaceLabel("Label10", Panel_Progress, "%", 141, -2);
    Label_TP = PlaceLabel("Label_TP", Panel_Progress, "100", 122, 20);
    Label_TP->resize(18, 13);
    Label_TP->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label9 = PlaceLabel("Label9", Panel_Progress, "%", 141, 20);
    // The run's times: elapsed beside the clip's times, each time left
    // beside its bar.
    Label11 = PlaceLabel("Label11", this, tr("Elapsed :"), 384, 160);
    Label_Elapsed = PlaceLabel("Label_Elapsed", this, kZeroTime, 448, 160);
    Label_Elapsed->resize(50, 13);
    Label_ClipLeft = PlaceLabel("Label_ClipLeft", this, tr(kUnknownLeft), 430, 240);
    Label_ClipLeft->resize(86, 13);
    Label_TotalLeft = PlaceLabel("Label_TotalLeft", this, tr(kUnknownLeft), 430, 262);
    Label_TotalLeft->resize(86, 13);

    // Under the output folder, in the labels' own style.
    Label_Predicted = PlaceLabel("Label_Predicted", this, QString(), 112, 56);
    Label_Predicted->resize(297, 13);

    Edit_WorkingFolder = new QLineEdit(this);
    Edit_WorkingFolder->setObjectName("Edit_WorkingFolder");
    Edit_WorkingFolder->setGeometry(112, 34, 297, 19);
    Edit_WorkingFolder->setFrame(false);
    Edit_WorkingFolder->setReadOnly(true);

    CB_MirrorFolders = new QCheckBox(tr("Keep the folders of the source"), this);
    CB_MirrorFolders->setObjectName("CB_MirrorFolders");
    CB_MirrorFolders->setGeometry(24, 312, 190, 18);
    // The box edits the program's setting directly, so a toggle takes effect at once.
    CB_MirrorFolders->setChecked(m_program.b_MirrorFolders);
    connect(CB_MirrorFolders, &QCheckBox::toggled, this,
            [this](bool on) { m_program.b_MirrorFolders = on; });

    // Last, since the skin parts and FollowQueue need every label and the progress panel.
    FormCreate();
}

TProgressWindow::~TProgressWindow() = default;

QLabel *TProgressWindow::PlaceLabel(const char *name, QWidget *parent, const QString &text,
                                    int left, int top) {
    // Sized to its text; a caller needing a fixed width resizes afterwards, as adjustSize would
    // undo an earlier size.
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

void TProgressWindow::FormCreate() {
    Img_Background = CreateBackground(*this);

    // The background bar comes first, then the clip and list bars drawn transparent over it inside
    // the panel.
    Img_Progress = own(new TImage(Panel_Progress));
    Img_Progress->setObjectName("Img_Progress");
    Img_Progress->move(0, 0);
    Img_CP = own(new TImage(Panel_Progress));
    Img_CP->setObjectName("Img_CP");
    Img_CP->setTransparent(true);
    Img_TP = own(new TImage(Panel_Progress));
    Img_TP->setObjectName("Img_TP");
    Img_TP->setTransparent(true);

    TB_Start = CreateButton(*this, "TB_Start");
    TB_Stop = CreateButton(*this, "TB_Stop");
    TB_Close = CreateButton(*this, "TB_Close");
    TB_Browse = CreateButton(*this, "TB_Browse");
    TB_Pause = CreateButton(*this, "TB_Pause");
    TB_Resume = CreateButton(*this, "TB_Resume");
    // Shows and hides with the window and drags it; none without the file.
    CreateCompanion(*this, QStringLiteral("Process.png"), m_program.path_Skin);

    // The numbers stay above the bars.
    Img_Progress->lower();
    for (QLabel *label : {Label_CP, Label_TP, Label10, Label9})
        label->raise();

    // Creates the clock that the refresh timer and the handlers read.
    FollowQueue();
    connect(TB_Start, &TImageButton::clicked, this, &TProgressWindow::startRequested);
    connect(TB_Stop, &TImageButton::clicked, this, &TProgressWindow::stopRequested);
    connect(TB_Close, &TImageButton::clicked, this, &TProgressWindow::CloseClick);
    connect(TB_Browse, &TImageButton::clicked, this, &TProgressWindow::BrowseClick);
    connect(TB_Pause, &TImageButton::clicked, this, [this] { emit pauseRequested(true); });
    connect(TB_Resume, &TImageButton::clicked, this, [this] { emit pauseRequested(false); });
    // Tab goes from the folder through the buttons in the order of the work.
    QWidget::setTabOrder(Edit_WorkingFolder, TB_Browse);
    QWidget::setTabOrder(TB_Browse, TB_Start);
    QWidget::setTabOrder(TB_Start, TB_Stop);
    QWidget::setTabOrder(TB_Stop, TB_Pause);
    QWidget::setTabOrder(TB_Pause, TB_Resume);
    QWidget::setTabOrder(TB_Resume, TB_Close);
    // The bars are pictures: a screen reader hears them as progress bars.
    Img_CP->setAccessibleName(tr("Clip progress"));
    Img_TP->setAccessibleName(tr("List progress"));
    // Screen readers start at 0 % for both bars.
    NotifyProgress(Img_CP, 0);
    NotifyProgress(Img_TP, 0);
    // Widgets paint double-buffered on this toolkit; nothing to switch on.
    ResetProgress();
}

void TProgressWindow::FollowQueue() {
    ConversionQueue &queue = m_queue;
    // The clock hears each signal before this window's handlers do.
    m_clock = new RunClock(queue.clips(), {}, RunClock::kWarmUpMs, this);
    m_clock->follow(queue);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(kClockRefreshMs);
    // Shows the times between status lines; it runs only from runStarted to runFinished.
    connect(m_clockTimer, &QTimer::timeout, this, [this] { ShowTimes(m_clock->read()); });

    connect(&queue, &ConversionQueue::runStarted, this, [this] {
        // Start gives way to Stop for the run, and the Pause or Resume choice follows the queue's
        // state.
        TB_Start->hide();
        TB_Stop->show();
        ShowPauseButton();
        m_clockTimer->start();
    });
    connect(&queue, &ConversionQueue::pausedChanged, this, [this] {
        // The times are shown at once rather than at the next refresh, so a pause shows as it
        // happens.
        ShowPauseButton();
        ShowTimes(m_clock->read());
    });
    // A clip starts at 0 %: one that fails before its first status line
    // does not keep the bar of the clip written before it.
    connect(&queue, &ConversionQueue::clipStarted, this, [this, &queue] {
        ShowClip(queue.request());
        SetProgress(0, queue.runPosition(), queue.clipCount());
    });
    connect(&queue, &ConversionQueue::progress, this,
            [this, &queue](int percent, int currentSeconds) {
                SetProgress(percent, queue.runPosition(), queue.clipCount());
                // The current time comes from the status line, not from the clock.
                Label_CurrentTime->setText(FormatTime(currentSeconds));
            });
    connect(&queue, &ConversionQueue::clipFinished, this, [this, &queue](int, int outcome) {
        // A clip that ends any other way keeps the bar where its last status line left it.
        if (outcome == ORVO_CLIP_DONE || outcome == ORVO_CLIP_COPIED)
            SetProgress(100, queue.runPosition(), queue.clipCount());
    });
    connect(&queue, &ConversionQueue::runFinished, this, [this, &queue](bool stopped) {
        TB_Start->show();
        TB_Stop->hide();
        ShowPauseButton();
        m_clockTimer->stop();
        ShowTimes(m_clock->read());
        // The user is elsewhere: the desktop says how the run went. The
        // session bus is met only then.
        if (!QApplication::activeWindow()) {
            // The notice object is made on first need and reused.
            if (!m_notice)
                m_notice = new DesktopNotice(this);
            m_notice->show(RunEndSummary(stopped),
                           RunEndBody(queue.convertedClips(), int(queue.failedClips().size())));
        }
        // The run's bar ends on the share of clips written, the clip's bar
        // on what the last clip reached.
        if (stopped)
            return;
        // Percent 0 with the converted count as position: 3 written of 4 puts the list bar at that
        // share even when clips failed, while the clip bar and its label stay as they were.
        const ProgressFigures figures = ComputeProgress(
            0, queue.convertedClips(), queue.clipCount(), Img_CP->width(), Img_TP->width());
        Label_TP->setText(QString::number(figures.totalPercent));
        Img_TP->move(figures.totalBarLeft, Img_TP->y());
    });
    connect(&queue, &ConversionQueue::notice, this, [this](NoticeKind kind, const QString &text) {
        // Error notices get an error box, every other kind an information box.
        seam().messageBox(this, kind == NoticeKind::Error ? BoxKind::Error : BoxKind::Information,
                          text, BoxButtons::Ok);
    });
    connect(&queue, &ConversionQueue::outputReady, this,
            [](const QString &folder) { seam().openLink(QUrl::fromLocalFile(folder).toString()); });
}

void TProgressWindow::ResetProgress() {
    Label_SrcName->clear();
    Label_DesName->clear();
    for (QLabel *label : {Label_StartTime, Label_StopTime, Label_Length, Label_CurrentTime})
        label->setText(kZeroTime);
    Label_Elapsed->setText(kZeroTime);
    Label_ClipLeft->setText(tr(kUnknownLeft));
    Label_TotalLeft->setText(tr(kUnknownLeft));
    Edit_WorkingFolder->setText(m_program.path_Work);
    // Both bars start at 0 against the clip count of the whole list.
    SetProgress(0, 0, m_queue.clips().count());
    TB_Start->show();
    TB_Stop->hide();
    ShowPauseButton();
}

void TProgressWindow::ShowPauseButton() {
    // Both are hidden when idle; while converting one shows, Resume when paused. Pause's enabled
    // state follows canPause at every call.
    const bool running = m_queue.converting();
    TB_Pause->setVisible(running && !m_queue.paused());
    TB_Resume->setVisible(running && m_queue.paused());
    TB_Pause->SetButtonEnabled(m_queue.canPause());
}

void TProgressWindow::ShowClip(const ConvertDef &def) {
    Label_SrcName->setText(FileNamePart(def.SourcePath));
    Label_DesName->setText(FileNamePart(def.DestinationPath));
    Label_StartTime->setText(def.StartText);
    Label_StopTime->setText(def.StopText);
    Label_Length->setText(FormatTime(def.LengthSeconds));
    Label_CurrentTime->setText(kZeroTime);
}

void TProgressWindow::SetProgress(int32_t percent, int32_t index, int32_t count) {
    // ComputeProgress turns the percent and position into each bar's number and left offset from
    // the bar widths, and the labels, bars and accessible values all get the same figures.
    const ProgressFigures figures =
        ComputeProgress(percent, index, count, Img_CP->width(), Img_TP->width());
    Label_CP->setText(QString::number(figures.clipPercent));
    Img_CP->move(figures.clipBarLeft, Img_CP->y());
    Label_TP->setText(QString::number(figures.totalPercent));
    Img_TP->move(figures.totalBarLeft, Img_TP->y());
    NotifyProgress(Img_CP, figures.clipPercent);
    NotifyProgress(Img_TP, figures.totalPercent);
}

void TProgressWindow::ShowTimes(const RunTimes &times) {
    // Elapsed milliseconds are truncated: 1999 shows as 1 second.
    Label_Elapsed->setText(FormatTime(int32_t(times.elapsedMs / 1000)));
    Label_ClipLeft->setText(LeftText(times.clipLeft));
    Label_TotalLeft->setText(LeftText(times.runLeft));
}

void TProgressWindow::UseRunHistory(const QString &file) {
    m_clock->useHistory(file);
}

void TProgressWindow::ShowPrediction(const QString &text) {
    Label_Predicted->setText(text);
}

void TProgressWindow::CloseClick() {
    close();
}

void TProgressWindow::BrowseClick() {
    // A visible Stop button means a run is going, and the folder does not change under it.
    if (!TB_Stop->isHidden())
        return;
    QString folder =
        seam().chooseFolder(this, tr("Please select \"Output Folder\" :"), m_program.path_Work);
    // An empty result is a cancelled choice and changes nothing.
    if (folder.isEmpty())
        return;
    // The folder always ends in a slash: "/data/out" becomes "/data/out/".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    RememberOutputFolder(m_program, folder);
    // The field shows m_program.path_Work as it stands after RememberOutputFolder.
    Edit_WorkingFolder->setText(m_program.path_Work);
    // The prediction is asked for again for the new folder.
    emit predictionWanted();
}

void TProgressWindow::showEvent(QShowEvent *event) {
    TForm::showEvent(event);
    // Every showing asks for a fresh prediction.
    emit predictionWanted();
}

// Closing does not end a run, so no way of closing may leave one behind
// an idle main window.
void TProgressWindow::closeEvent(QCloseEvent *event) {
    if (m_queue.converting()) {
        seam().messageBox(this, BoxKind::Information, tr(kConvertingNowText), BoxButtons::Ok);
        // ignore() keeps the window open, and the message tells the user to stop the run first.
        event->ignore();
        return;
    }
    event->accept();
}

QString RunEndSummary(bool stopped) {
    // The notice's title tells a stopped run from a finished one.
    return stopped ? TProgressWindow::tr("Conversion stopped")
                   : TProgressWindow::tr("Conversion finished");
}

QString RunEndBody(int converted, int failed) {
    // RunEndBody(1, 0) gives "1 clip converted, 0 failed" and RunEndBody(3, 2) gives "3 clips
    // converted, 2 failed"; the failed part has no singular form.
    const QString clips = converted == 1 ? TProgressWindow::tr("1 clip converted")
                                         : TProgressWindow::tr("%1 clips converted").arg(converted);
    return clips + TProgressWindow::tr(", %1 failed").arg(failed);
}

} // namespace orvo
