// The main window's preview of a clip and the editing of its range on the
// time-line.
#include "gui/windows/mainwindow.h"

#include "core/settings.h"
#include "gui/controls/fixprogress.h"
#include "gui/controls/listpanel.h"
#include "gui/controls/timage.h"
#include "gui/preview/preview.h"

#include <QTimer>

namespace orvo {

// The row of the clip being previewed, or -1 when the stored index is no longer valid; callers
// pass it straight to m_clips.at and then check the record for null.
int TMainWindow::previewClip() const {
    return m_previewClip.isValid() ? m_previewClip.row() : -1;
}

// Returns the preview to idle: the thumb is disabled and sent to 0, polling ends, and the still
// picture covers the video panel again.
void TMainWindow::StopPreview() {
    m_preview->Stop();
    TP_Progress->SetThumbEnabled(false);
    TP_Progress->SetPosition(0);
    m_pollTimer->stop();
    Img_VideoPic->show();
}

void TMainWindow::PreviewFirstSelected() {
    const QModelIndex clip = TP_ImageList->GetFirstSelected();
    if (!clip.isValid())
        return;
    // Whatever plays is stopped first; the load itself does not play, since PreviewReady, on the
    // ready signal, is what starts playback.
    m_preview->Stop();
    m_preview->Load(clip.data(ClipList::PathRole).toString(), Panel_Preview->winId());
}

void TMainWindow::Play() {
    // When the preview refuses to play, the first selected clip is loaded instead.
    if (!m_preview->Play())
        PreviewFirstSelected();
}

void TMainWindow::Pause() {
    m_preview->Pause();
}

void TMainWindow::SetPointHere(bool start) {
    const ClipRecord *clip = m_clips.at(previewClip());
    double unused = 0, seconds = 0, percent = 0;
    if (!clip || !PlayerGetState(&unused, &seconds, &percent))
        return;
    // The player position is truncated to a whole number: at 12.9 the point becomes 12.
    const auto here = static_cast<int32_t>(seconds);
    // The other end keeps its stored value, and only a pair that m_clips accepts redraws the
    // range.
    const bool accepted = start ? m_clips.setPoints(previewClip(), here, clip->stopPoint)
                                : m_clips.setPoints(previewClip(), clip->startPoint, here);
    if (accepted)
        ShowRange(m_previewClip);
}

void TMainWindow::ShowRange(const QModelIndex &clip) {
    if (const ClipRecord *record = m_clips.at(clip.isValid() ? clip.row() : -1)) {
        // A clip of duration 0 has the empty range at the start.
        const double duration = record->duration;
        // Both ends become shares of the duration for the bar: start 30 and stop 90 of a duration
        // of 120 give 0.25 and 0.75.
        const double start = duration > 0 ? record->startPoint / duration : 0.0;
        const double stop = duration > 0 ? record->stopPoint / duration : 0.0;
        TP_Progress->SetRange(float(start), float(stop));
    } else {
        // With no record the bar shows no range and playback stops, yet the index is still stored
        // below.
        TP_Progress->SetRange(-1, -1);
        StopPreview();
    }
    m_previewClip = clip;
}

void TMainWindow::RangeMarkReleased(int which) {
    // None once its row was removed from the list.
    const ClipRecord *clip = m_clips.at(previewClip());
    if (!clip) {
        ShowRange(QModelIndex());
        return;
    }
    float start = 0, stop = 0;
    TP_Progress->GetRange(start, stop);
    const double duration = clip->duration;
    // The bar holds shares of the duration. Mark 1 stores the start point and mark 0 the stop
    // point, each truncated, so a share of 0.5 of 120 stores 60. Other values change nothing, and
    // the bar is not redrawn here.
    if (which == 1)
        m_clips.setPoints(previewClip(), static_cast<int32_t>(duration * start), clip->stopPoint);
    else if (which == 0)
        m_clips.setPoints(previewClip(), clip->startPoint, static_cast<int32_t>(duration * stop));
}

void TMainWindow::ThumbMoved(double percent, bool dragging) {
    // m_seeking blocks a nested call while a seek on release runs; a drag pauses playback and
    // seeks on each move without the guard.
    if (m_seeking)
        return;
    if (dragging) {
        m_preview->Pause();
        SeekPercent(percent);
        return;
    }
    m_seeking = true;
    SeekPercent(percent);
    m_seeking = false;
}

void TMainWindow::SeekPercent(double percent) {
    const ClipRecord *clip = m_clips.at(previewClip());
    if (!clip || clip->duration <= 0)
        return;
    // percent is on a 0 to 100 scale: 50 with a duration of 120 seeks to 60.
    m_preview->Seek(clip->duration * percent * 0.01);
}

void TMainWindow::PollTick() {
    double unused = 0, seconds = 0, percent = 0;
    if (PlayerGetState(&unused, &seconds, &percent)) {
        m_pollFailures = 0;
        TP_Progress->SetPosition(percent);
        return;
    }
    // Only consecutive failures count, since a success resets the counter; the timer stops on the
    // fifth failure in a row, when the counter reads 4 > 3.
    if (m_pollFailures++ > 3)
        m_pollTimer->stop();
}

void TMainWindow::ConnectPreview() {
    Preview *preview = m_preview;
    // Polling runs only while playing; qOverload<> picks the argument-free QTimer::start, so the
    // timer keeps its set interval.
    connect(preview, &Preview::playing, m_pollTimer, qOverload<>(&QTimer::start));
    connect(preview, &Preview::paused, m_pollTimer, &QTimer::stop);
    connect(preview, &Preview::ready, this, &TMainWindow::PreviewReady);
    // Playback over, no picture possible, or an event this program does not
    // know: the preview stops.
    for (auto stopOn : {&Preview::playbackEnded, &Preview::clipEnded, &Preview::clipFailed})
        connect(preview, stopOn, this, &TMainWindow::StopPreview);
    connect(preview, &Preview::videoFailed, this, &TMainWindow::StopPreview);
    connect(preview, &Preview::unknownEvent, this, &TMainWindow::StopPreview);
}

void TMainWindow::PreviewReady(const PlayerMedia &media) {
    // The thumb becomes usable only for seekable media; hiding the still picture uncovers the
    // video.
    if (media.seekable != 0)
        TP_Progress->SetThumbEnabled(true);
    m_preview->Play();
    Img_VideoPic->hide();
}

} // namespace orvo
