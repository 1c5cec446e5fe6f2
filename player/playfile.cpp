// The preview player on libmpv. One player per process: the entries keep
// shared state under one lock and hand every request to mpv to the player's
// own thread, which also waits on mpv's events and turns them into the
// program's notifications. The caller's thread never waits on the playback
// core, except in PlayerOpen (creating it) and PlayerClose (ending it).
#include "orvo/playfile.h"

#include <mpv/client.h>

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

static_assert(offsetof(PlayerMedia, seekable) == 8, "clients read the seekable byte at offset 8");

namespace {

// What only the player's thread touches: the mpv side of the current clip.
struct Session {
    mpv_handle *mpv;
    int64_t entry = -1;        // playlist entry of the clip we loaded
    uint64_t entrySerial = 0;  // the load request that entry belongs to
    int64_t startedEntry = -1; // entry of the last file mpv started
    int64_t videoTrack = -1;   // first real video track of the clip
    uintptr_t window = 0;      // the window mpv was told to draw into
    bool loaded = false;       // our clip is open
    bool videoOn = false;      // its video track is selected
    bool paused = true;
    bool seeking = false;
    bool pictureShown = false;

    void forgetClip() {
        entry = -1;
        videoTrack = -1;
        loaded = videoOn = seeking = pictureShown = false;
    }
};

using Job = std::function<void(Session &)>;

enum class FileState { None, Loading, Loaded };

enum : uint64_t { kObservePause = 1, kObserveTimePos, kObserveDuration, kObserveVoConfigured };

struct Player {
    std::mutex lock;
    mpv_handle *mpv = nullptr;
    std::thread worker;
    std::deque<Job> jobs;
    bool quitting = false;
    WindowHandle *notify = nullptr;
    PlayerEventCallback callback = nullptr;
    // Bumped by every load, stop and close: reports of an older clip are
    // dropped instead of reaching the program.
    uint64_t serial = 0;
    FileState file = FileState::None;
    bool positionKnown = false;
    double position = 0;
    double duration = 0;
    uintptr_t window = 0;
};

// Never destroyed: a player the program left open must not end the
// process at exit with a thread still running.
Player &g = *new Player;
// Static so that a pointer posted with the ready event never dangles, even
// when the program reads it after the clip was closed.
PlayerMedia g_media;

// Both with g.lock held.
void resetClipLocked() {
    ++g.serial;
    g.file = FileState::None;
    g.positionKnown = false;
    g.position = g.duration = 0;
    std::memset(&g_media, 0, sizeof g_media);
}

void queueLocked(Job job) {
    g.jobs.push_back(std::move(job));
    if (g.mpv)
        mpv_wakeup(g.mpv);
}

bool isCurrent(uint64_t serial) {
    std::lock_guard<std::mutex> hold(g.lock);
    return serial == g.serial;
}

// Posts to the program unless the clip it is about has been replaced.
void post(uint64_t serial, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    WindowHandle *notify;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (serial != g.serial)
            return;
        notify = g.notify;
    }
    if (notify && notify->post)
        notify->post(notify, message, wparam, lparam);
}

void postHello() {
    WindowHandle *notify;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        notify = g.notify;
    }
    if (notify && notify->post)
        notify->post(notify, ORVO_WM_PLAYER_HELLO, 0, 0);
}

void callBack(uint64_t serial, int32_t code, int32_t a) {
    PlayerEventCallback callback;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (serial != g.serial)
            return;
        callback = g.callback;
    }
    if (callback)
        callback(code, a, 0);
}

int32_t wholeSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return seconds > INT32_MAX ? INT32_MAX : static_cast<int32_t>(seconds);
}

int32_t currentSecond() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.positionKnown ? wholeSeconds(g.position) : 0;
}

const mpv_node *mapValue(const mpv_node &map, const char *key) {
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (std::strcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    return nullptr;
}

int64_t intValue(const mpv_node *node) {
    if (!node)
        return 0;
    if (node->format == MPV_FORMAT_INT64)
        return node->u.int64;
    if (node->format == MPV_FORMAT_DOUBLE)
        return static_cast<int64_t>(node->u.double_);
    return 0;
}

bool flagValue(const mpv_node *node) {
    return node && node->format == MPV_FORMAT_FLAG && node->u.flag;
}

const char *stringValue(const mpv_node *node) {
    return node && node->format == MPV_FORMAT_STRING ? node->u.string : "";
}

// Reads the track list into the media record and picks the video track to
// show: the first one that is a moving picture, not a cover image.
void readTracks(Session &s, PlayerMedia &media) {
    mpv_node list;
    if (mpv_get_property(s.mpv, "track-list", MPV_FORMAT_NODE, &list) < 0)
        return;
    if (list.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < list.u.list->num; ++i) {
            const mpv_node &track = list.u.list->values[i];
            const char *type = stringValue(mapValue(track, "type"));
            if (std::strcmp(type, "audio") == 0) {
                media.has_audio = 1;
            } else if (std::strcmp(type, "video") == 0 && s.videoTrack < 0 &&
                       !flagValue(mapValue(track, "albumart")) &&
                       !flagValue(mapValue(track, "image"))) {
                s.videoTrack = intValue(mapValue(track, "id"));
                media.has_video = 1;
                media.width = static_cast<int32_t>(intValue(mapValue(track, "demux-w")));
                media.height = static_cast<int32_t>(intValue(mapValue(track, "demux-h")));
            }
        }
    }
    mpv_free_node_contents(&list);
}

// Selects the clip's video track now that mpv knows our window. mpv opens
// its video output while selecting; when that fails it leaves the track
// unselected, which is how the failure shows.
void showVideo(Session &s) {
    if (!s.loaded || s.videoOn || s.videoTrack < 0 || !s.window)
        return;
    int64_t track = s.videoTrack;
    mpv_set_property(s.mpv, "vid", MPV_FORMAT_INT64, &track);
    char *selected = mpv_get_property_string(s.mpv, "vid");
    s.videoOn = selected && std::strcmp(selected, "no") != 0;
    mpv_free(selected);
    if (!s.videoOn)
        post(s.entrySerial, ORVO_WM_PLAYER_EVENT, PLAYER_EVENT_VIDEO, PLAYER_END_NO_VIDEO);
}

void loadJob(Session &s, const std::string &path, uint64_t serial) {
    if (!isCurrent(serial))
        return; // a later load or a stop replaced it
    uintptr_t window;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        window = g.window;
    }
    s.forgetClip();
    if (window != s.window) {
        int64_t wid = static_cast<int64_t>(window);
        mpv_set_property(s.mpv, "wid", MPV_FORMAT_INT64, &wid);
        s.window = window;
    }
    // The clip waits paused for PlayerPlay. Pausing here rather than per file
    // lets a PlayerPlay queued behind this load win.
    int yes = 1;
    mpv_set_property(s.mpv, "pause", MPV_FORMAT_FLAG, &yes);
    // Without a window of ours the video stays off: mpv would otherwise open
    // a window of its own.
    const char *options = s.window ? "vid=auto" : "vid=no";
    const char *command[] = {"loadfile", path.c_str(), "replace", options, nullptr};
    mpv_node result;
    if (mpv_command_ret(s.mpv, command, &result) < 0) {
        post(serial, ORVO_WM_PLAYER_EVENT, PLAYER_EVENT_PLAYBACK, PLAYER_END_FAILED);
        callBack(serial, PLAYER_CALLBACK_ERROR, PLAYER_END_FAILED);
        return;
    }
    s.entry = intValue(mapValue(result, "playlist_entry_id"));
    s.entrySerial = serial;
    mpv_free_node_contents(&result);
}

void setWindowJob(Session &s, uintptr_t window, bool keepRatio) {
    int keep = keepRatio ? 1 : 0;
    mpv_set_property(s.mpv, "keepaspect", MPV_FORMAT_FLAG, &keep);
    if (window == s.window)
        return;
    // mpv reads the window when it opens its video output: close the output
    // so that it opens again in the new window.
    if (s.videoOn) {
        mpv_set_property_string(s.mpv, "vid", "no");
        s.videoOn = false;
        s.pictureShown = false;
    }
    int64_t wid = static_cast<int64_t>(window);
    mpv_set_property(s.mpv, "wid", MPV_FORMAT_INT64, &wid);
    s.window = window;
    showVideo(s);
}

void commandJob(Session &s, std::vector<std::string> words) {
    std::vector<const char *> command;
    for (const std::string &word : words)
        command.push_back(word.c_str());
    command.push_back(nullptr);
    mpv_command(s.mpv, command.data());
}

bool ours(const Session &s) {
    return s.entry >= 0 && s.startedEntry == s.entry;
}

void fileLoaded(Session &s) {
    if (!ours(s) || !isCurrent(s.entrySerial))
        return;
    s.loaded = true;
    PlayerMedia media{};
    int seekable = 0;
    mpv_get_property(s.mpv, "seekable", MPV_FORMAT_FLAG, &seekable);
    media.seekable = seekable ? 1 : 0;
    mpv_get_property(s.mpv, "duration", MPV_FORMAT_DOUBLE, &media.duration);
    if (!std::isfinite(media.duration) || media.duration < 0)
        media.duration = 0;
    readTracks(s, media);
    char *selected = mpv_get_property_string(s.mpv, "vid");
    s.videoOn = selected && std::strcmp(selected, "no") != 0;
    mpv_free(selected);
    double position = 0;
    bool positionKnown = mpv_get_property(s.mpv, "time-pos", MPV_FORMAT_DOUBLE, &position) >= 0;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (s.entrySerial != g.serial)
            return;
        g_media = media;
        g.file = FileState::Loaded;
        g.duration = media.duration;
        g.position = positionKnown ? position : 0;
        g.positionKnown = true;
    }
    post(s.entrySerial, ORVO_WM_PLAYER_EVENT, PLAYER_EVENT_READY,
         reinterpret_cast<intptr_t>(&g_media));
    showVideo(s); // a window given while the clip was opening
    if (!s.paused)
        post(s.entrySerial, ORVO_WM_PLAYER_EVENT, PLAYER_EVENT_PLAYBACK, currentSecond());
}

void fileEnded(Session &s, const mpv_event_end_file &end) {
    if (end.playlist_entry_id != s.entry || s.entry < 0)
        return;
    const uint64_t serial = s.entrySerial;
    s.forgetClip();
    int32_t value;
    switch (end.reason) {
    case MPV_END_FILE_REASON_EOF:
        value = PLAYER_END_OF_FILE;
        break;
    case MPV_END_FILE_REASON_REDIRECT:
        // A playlist or a folder: previews play the given file only.
        commandJob(s, {"stop"});
        value = PLAYER_END_FAILED;
        break;
    case MPV_END_FILE_REASON_ERROR:
        value = PLAYER_END_FAILED;
        break;
    default:
        return; // stopped or replaced on request
    }
    int32_t at;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (serial != g.serial)
            return;
        at = g.positionKnown ? wholeSeconds(g.position) : 0;
        g.file = FileState::None;
        g.positionKnown = false;
    }
    post(serial, ORVO_WM_PLAYER_EVENT, PLAYER_EVENT_PLAYBACK, value);
    if (value == PLAYER_END_OF_FILE)
        callBack(serial, PLAYER_CALLBACK_END, at);
    else
        callBack(serial, PLAYER_CALLBACK_ERROR, value);
}

// Reports the clip's first picture once the video output is configured for
// it. A core kept from an earlier clip may keep its output configured, so
// that "vo-configured" does not change: the reconfiguration for the new
// clip then tells.
void pictureUp(Session &s) {
    if (!s.loaded || !s.videoOn || s.pictureShown)
        return;
    s.pictureShown = true;
    int32_t width;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        width = g_media.width;
    }
    post(s.entrySerial, ORVO_WM_PLAYER_EVENT, PLAYER_EVENT_VIDEO, width);
}

void propertyChanged(Session &s, const mpv_event_property &property) {
    const bool known = property.format != MPV_FORMAT_NONE;
    if (std::strcmp(property.name, "pause") == 0 && known) {
        const bool paused = *static_cast<int *>(property.data) != 0;
        if (paused == s.paused)
            return;
        s.paused = paused;
        if (s.loaded)
            post(s.entrySerial, ORVO_WM_PLAYER_EVENT,
                 paused ? PLAYER_EVENT_PAUSED : PLAYER_EVENT_PLAYBACK, currentSecond());
    } else if (std::strcmp(property.name, "time-pos") == 0) {
        if (!s.loaded)
            return;
        std::lock_guard<std::mutex> hold(g.lock);
        if (known && s.entrySerial == g.serial)
            g.position = *static_cast<double *>(property.data);
    } else if (std::strcmp(property.name, "duration") == 0) {
        if (!s.loaded || !known)
            return;
        const double duration = *static_cast<double *>(property.data);
        std::lock_guard<std::mutex> hold(g.lock);
        if (s.entrySerial == g.serial && std::isfinite(duration) && duration >= 0)
            g.duration = duration;
    } else if (std::strcmp(property.name, "vo-configured") == 0 && known) {
        if (*static_cast<int *>(property.data) != 0)
            pictureUp(s);
    }
}

void playbackRestarted(Session &s) {
    if (!s.seeking || !s.loaded)
        return;
    s.seeking = false;
    double position = 0;
    if (mpv_get_property(s.mpv, "time-pos", MPV_FORMAT_DOUBLE, &position) >= 0) {
        std::lock_guard<std::mutex> hold(g.lock);
        if (s.entrySerial == g.serial)
            g.position = position;
    }
    post(s.entrySerial, ORVO_WM_PLAYER_EVENT, PLAYER_EVENT_INFO, PLAYER_INFO_SEEKED);
}

void handleEvent(Session &s, const mpv_event &event) {
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        s.startedEntry = static_cast<mpv_event_start_file *>(event.data)->playlist_entry_id;
        if (ours(s))
            post(s.entrySerial, ORVO_WM_PLAYER_EVENT, PLAYER_EVENT_INFO, PLAYER_INFO_OPENING);
        break;
    case MPV_EVENT_FILE_LOADED:
        fileLoaded(s);
        break;
    case MPV_EVENT_END_FILE:
        fileEnded(s, *static_cast<mpv_event_end_file *>(event.data));
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        propertyChanged(s, *static_cast<mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        playbackRestarted(s);
        break;
    case MPV_EVENT_VIDEO_RECONFIG: {
        int configured = 0;
        mpv_get_property(s.mpv, "vo-configured", MPV_FORMAT_FLAG, &configured);
        if (configured)
            pictureUp(s);
        break;
    }
    default:
        break;
    }
}

void run(mpv_handle *mpv) {
    Session s{mpv};
    postHello();
    for (;;) {
        for (;;) {
            Job job;
            {
                std::lock_guard<std::mutex> hold(g.lock);
                if (g.quitting)
                    return;
                if (g.jobs.empty())
                    break;
                job = std::move(g.jobs.front());
                g.jobs.pop_front();
            }
            job(s);
        }
        const mpv_event *event = mpv_wait_event(mpv, -1);
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            return;
        handleEvent(s, *event);
    }
}

mpv_handle *createCore() {
    // mpv parses and prints numbers the C way and refuses to start otherwise.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return nullptr;
    const char *const options[][2] = {
        // Both draw into a given window. The GPU output is tried through EGL
        // only: a refused GLX context (software rendering, as under Xvfb)
        // broke every X connection of the process on its way out.
        {"vo", "gpu,x11"},
        {"gpu-context", "x11egl"},
        {"idle", "yes"},     // stay up between clips
        {"keep-open", "no"}, // the end of a clip is reported
        {"pause", "yes"},
        {"force-window", "no"},
        {"input-default-bindings", "no"}, // the program owns keys and mouse
        {"input-vo-keyboard", "no"},
        {"input-cursor", "no"},
        {"cursor-autohide", "no"},
        {"osd-level", "0"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"sub-auto", "no"},
        {"audio-display", "no"},
        // Without a sound device the clip still plays, silently, rather
        // than failing: until a window is given it has nothing else.
        {"audio-fallback-to-null", "yes"},
    };
    for (const auto &option : options)
        mpv_set_option_string(mpv, option[0], option[1]);
    // mpv's default sound output unless this names another one (tests use
    // "null").
    const char *ao = std::getenv("ORVO_PLAYER_AO");
    if (ao && *ao)
        mpv_set_option_string(mpv, "ao", ao);
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return nullptr;
    }
    mpv_observe_property(mpv, kObservePause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, kObserveTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, kObserveDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, kObserveVoConfigured, "vo-configured", MPV_FORMAT_FLAG);
    return mpv;
}

} // namespace

extern "C" {

bool PlayerOpen(WindowHandle *notify) {
    if (!notify)
        return false;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (g.mpv) {
            g.notify = notify;
            queueLocked([](Session &) { postHello(); });
            return true;
        }
    }
    mpv_handle *mpv = createCore();
    if (!mpv)
        return false;
    std::lock_guard<std::mutex> hold(g.lock);
    g.mpv = mpv;
    g.notify = notify;
    g.quitting = false;
    g.worker = std::thread(run, mpv);
    return true;
}

bool PlayerLoad(const char *path, int) {
    if (!path || !*path)
        return false;
    // mpv takes "scheme://..." for a network address and "-" for the
    // standard input; a file name is always a local file here.
    std::string file = path;
    if (file[0] != '/')
        file = "./" + file;
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.mpv)
        return false;
    resetClipLocked();
    g.file = FileState::Loading;
    const uint64_t serial = g.serial;
    queueLocked([file, serial](Session &s) { loadJob(s, file, serial); });
    return true;
}

bool PlayerPlay(double speed) {
    if (!std::isfinite(speed) || speed <= 0)
        return false;
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.mpv || g.file == FileState::None)
        return false;
    queueLocked([speed](Session &s) {
        double value = speed;
        mpv_set_property(s.mpv, "speed", MPV_FORMAT_DOUBLE, &value);
        int no = 0;
        mpv_set_property(s.mpv, "pause", MPV_FORMAT_FLAG, &no);
    });
    return true;
}

void PlayerPause(void) {
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.mpv || g.file == FileState::None)
        return;
    queueLocked([](Session &s) {
        int yes = 1;
        mpv_set_property(s.mpv, "pause", MPV_FORMAT_FLAG, &yes);
    });
}

void PlayerStop(void) {
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.mpv)
        return;
    resetClipLocked();
    queueLocked([](Session &s) {
        s.forgetClip();
        commandJob(s, {"stop"});
    });
}

void PlayerClose(void) {
    std::thread worker;
    mpv_handle *mpv;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (!g.mpv || std::this_thread::get_id() == g.worker.get_id())
            return; // the thread cannot wait for its own end
        resetClipLocked();
        g.quitting = true;
        g.jobs.clear();
        g.notify = nullptr;
        g.callback = nullptr;
        g.window = 0;
        worker = std::move(g.worker);
        mpv = g.mpv;
        g.mpv = nullptr;
    }
    mpv_wakeup(mpv);
    worker.join();
    // Ends the video output too, so the window is free when this returns.
    mpv_terminate_destroy(mpv);
    std::lock_guard<std::mutex> hold(g.lock);
    g.quitting = false;
}

void PlayerSetVideoWindow(uintptr_t native_window, int, bool keep_ratio) {
    if (!native_window)
        return;
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.mpv)
        return;
    g.window = native_window;
    queueLocked(
        [native_window, keep_ratio](Session &s) { setWindowJob(s, native_window, keep_ratio); });
}

void PlayerSeek(double seconds) {
    if (std::isnan(seconds))
        return;
    if (seconds < 0)
        seconds = 0;
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.mpv || g.file != FileState::Loaded)
        return;
    queueLocked([seconds](Session &s) {
        if (!s.loaded)
            return;
        s.seeking = true;
        char target[64];
        std::snprintf(target, sizeof target, "%.3f", seconds);
        commandJob(s, {"seek", target, "absolute"});
    });
}

bool PlayerGetState(double *duration, double *position, double *percent) {
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.mpv || g.file != FileState::Loaded || !g.positionKnown)
        return false;
    const double at = g.position < 0 ? 0 : g.position;
    if (duration)
        *duration = g.duration;
    if (position)
        *position = at;
    if (percent) {
        double value = g.duration > 0 ? at / g.duration * 100.0 : 0.0;
        *percent = value > 100.0 ? 100.0 : value;
    }
    return true;
}

bool PlayerGetMedia(PlayerMedia *media) {
    if (!media)
        return false;
    std::lock_guard<std::mutex> hold(g.lock);
    const bool loaded = g.mpv && g.file == FileState::Loaded;
    if (loaded)
        *media = g_media;
    else
        std::memset(media, 0, sizeof *media);
    return loaded;
}

void PlayerSetCallback(PlayerEventCallback callback) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.callback = callback;
}

} // extern "C"
