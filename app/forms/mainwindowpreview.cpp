// The main window's preview of a clip and the editing of its range on the
// time-line.
#include "forms/mainwindow.h"

#include "engine/playerbinding.h"
#include "shell/settings.h"
#include "skin/fixprogress.h"
#include "skin/imagebutton.h"
#include "skin/imageitem.h"
#include "skin/listpanel.h"
#include "skin/timage.h"

#include <QTimer>

namespace orvo {

Image_Item *TMainWindow::previewClip() const {
    return m_previewClip;
}

void TMainWindow::StopPreview() {
    player::Stop();
    if (TImageButton *thumb = TP_Progress->Thumb()) // none before the skin
        thumb->SetButtonEnabled(false);
    TP_Progress->SetPosition(0);
    m_pollTimer->stop();
    Img_VideoPic->show();
}

void TMainWindow::PreviewFirstSelected() {
    Image_Item *clip = TP_ImageList->GetFirstSelected();
    if (!clip)
        return;
    player::Stop();
    // Any playback is stopped before the new file opens; playing starts only when the player's
    // ready notification (event 3) arrives.
    player::OpenAndLoad(windowHandle(), clip->FileName());
}

void TMainWindow::Play() {
    // When the player cannot resume, the first selected clip is opened instead; with no selection
    // nothing happens.
    if (!player::Play())
        PreviewFirstSelected();
}

void TMainWindow::Pause() {
    player::Pause();
}

void TMainWindow::SetPointHere(bool start) {
    Image_Item *clip = m_previewClip;
    double unused = 0, seconds = 0, percent = 0;
    // The player's position, truncated to whole seconds, becomes the new start or stop point; when
    // the clip refuses the pair, the range shown stays as it was.
    if (!clip || !PlayerGetState(&unused, &seconds, &percent))
        return;
    const auto here = static_cast<int32_t>(seconds);
    const bool accepted = start ? clip->SetPoints(here, clip->StopPoint())
                                : clip->SetPoints(clip->StartPoint(), here);
    if (accepted)
        ShowRange(clip);
}

void TMainWindow::ShowRange(Image_Item *clip) {
    if (clip) {
        // A clip of duration 0 has the empty range at the start.
        const double duration = clip->Duration();
        // Points become fractions of the duration: start 30 and stop 90 of a 120-second clip give
        // 0.25 and 0.75.
        const double start = duration > 0 ? clip->StartPoint() / duration : 0.0;
        const double stop = duration > 0 ? clip->StopPoint() / duration : 0.0;
        TP_Progress->SetRange(float(start), float(stop));
    } else {
        TP_Progress->SetRange(-1, -1);
        StopPreview();
    }
    m_previewClip = clip;
}

void TMainWindow::RangeMarkReleased(intptr_t which) {
    Image_Item *clip = m_previewClip; // null once the list destroyed it
    if (!clip) {
        ShowRange(nullptr);
        return;
    }
    float start = 0, stop = 0;
    TP_Progress->GetRange(start, stop);
    const double duration = clip->Duration();
    // which 1 sets the start point from the start mark and which 0 sets the stop point from the
    // stop mark, each as fraction times duration, truncated; other values change nothing.
    if (which == 1)
        clip->SetPoints(static_cast<int32_t>(duration * start), clip->StopPoint());
    else if (which == 0)
        clip->SetPoints(clip->StartPoint(), static_cast<int32_t>(duration * stop));
}

void TMainWindow::ThumbMoved(double percent, bool dragging) {
    // A non-dragging seek sets m_seeking while it runs, so a thumb move raised during it is
    // ignored; a drag pauses playback and seeks without that guard.
    if (m_seeking)
        return;
    if (dragging) {
        player::Pause();
        SeekPercent(percent);
        return;
    }
    m_seeking = true;
    SeekPercent(percent);
    m_seeking = false;
}

void TMainWindow::SeekPercent(double percent) {
    Image_Item *clip = m_previewClip;
    if (!clip || clip->Duration() <= 0)
        return;
    // percent runs 0 to 100, so 50 on a 120-second clip seeks to 60 seconds.
    PlayerSeek(clip->Duration() * percent * 0.01);
}

void TMainWindow::PollTick() {
    double unused = 0, seconds = 0, percent = 0;
    if (PlayerGetState(&unused, &seconds, &percent)) {
        m_pollFailures = 0;
        TP_Progress->SetPosition(percent);
        return;
    }
    // The post-increment lets polling survive four failures in a row and stops it on the fifth,
    // when the count read is 4; any success resets the count.
    if (m_pollFailures++ > 3)
        m_pollTimer->stop();
}

void TMainWindow::PlayerNotification(int32_t event, intptr_t value) {
    switch (event) {
    case 0:
        return;
    case 1:
        if (value < 0)
            StopPreview();
        else
            m_pollTimer->start();
        return;
    case 2:
        if (value < 0)
            StopPreview();
        return;
    case 3: {
        // A ready that was queued before a stop finds nothing loaded. The
        // record is copied under the player's lock: the one at `value` is
        // the player thread's to rewrite.
        PlayerMedia media{};
        double unused = 0;
        if (!PlayerGetState(&unused, &unused, &unused) || !PlayerGetMedia(&media))
            return;
        // Seeking by the thumb is enabled only for media the player reports as seekable.
        if (media.seekable != 0)
            if (TImageButton *thumb = TP_Progress->Thumb())
                thumb->SetButtonEnabled(true);
        // The player draws into the preview panel, keeping the aspect ratio per b_KeepRatio, and
        // the still picture is hidden once playback starts.
        player::SetWindow(Panel_Preview->winId(), b_KeepRatio);
        player::Play();
        Img_VideoPic->hide();
        return;
    }
    case 4:
        m_pollTimer->stop();
        return;
    default:
        // Any event code not handled above stops the preview.
        StopPreview();
    }
}

void TMainWindow::RegisterPlayerCallback() {
    // This handler stops the preview only on codes 1 and 3 and ignores its other two arguments.
    player::SetEventHandler(this, [this](int32_t code, int32_t, int32_t) {
        if (code == 1 || code == 3)
            StopPreview();
    });
}

} // namespace orvo
