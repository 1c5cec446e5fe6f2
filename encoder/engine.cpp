// The entries of libEncoder.so: the eight of every engine and Mydll_Pause.
// A conversion runs on a thread of the engine's own; the caller's thread
// never waits for it, except in MyDll_UnInit, which ends it.
#include "orvo/orvo_api.h"

#include "probe.h"
#include "request.h"
#include "thumbnail.h"
#include "transcoder.h"

extern "C" {
#include <libavutil/log.h>
}
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvo::encoder {
namespace {

class Engine {
public:
    ~Engine() { finish(); }

    int start(WindowHandle *window, std::vector<std::string> args) {
        std::lock_guard lock(mutex_);
        if (busy_)
            return -1; // the running clip's 1212 is still to come
        if (worker_.joinable())
            worker_.join();
        // Each clip's reason lives in its own slot, so the previous clip's
        // text stays readable while the next one starts.
        slot_ ^= 1;
        reasons_[slot_].clear();
        stop_ = false;
        pause_ = false;
        busy_ = true;
        worker_ = std::thread(&Engine::work, this, window, std::move(args), slot_);
        return 0;
    }

    void stop() {
        stop_ = true;
        pause_ = false;
    }
    void pause(bool paused) { pause_ = paused; }

    void finish() {
        std::lock_guard lock(mutex_);
        stop_ = true;
        pause_ = false;
        if (worker_.joinable())
            worker_.join();
    }

    std::atomic<OrvoInfoCallback> info{nullptr};
    std::atomic<OrvoPercentCallback> percent{nullptr};

private:
    void work(WindowHandle *window, std::vector<std::string> args, int slot) {
        Request request;
        Result result;
        if (!parseRequest(args, request, result.reason)) {
            result.outcome = Outcome::Failed;
        } else {
            result = convert(
                request, stop_,
                [this](const std::string &line, int value) {
                    if (const OrvoInfoCallback callback = info)
                        callback(line.c_str());
                    if (const OrvoPercentCallback callback = percent)
                        callback(value);
                },
                &pause_);
        }
        std::string &reason = reasons_[slot];
        // A done clip may carry a reason too: a source that ended early.
        reason = result.outcome == Outcome::Stopped ? std::string() : result.reason;
        const intptr_t text = reason.empty() ? 0 : reinterpret_cast<intptr_t>(reason.c_str());
        // Free for the next clip before the caller hears of this one's end.
        busy_ = false;
        if (window && window->post)
            window->post(window, ORVO_WM_CLIP_FINISHED, static_cast<uintptr_t>(result.outcome),
                         text);
    }

    std::mutex mutex_;
    std::thread worker_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> pause_{false};
    std::string reasons_[2];
    int slot_ = 0;
};

Engine &engine() {
    static Engine instance;
    return instance;
}

// The probe's texts stay valid until the calling thread's next probe, so
// that files are probed side by side on several threads.
thread_local ClipFacts probed;
// Mydll_Stop also ends a probe in progress (a window that closes while it
// adds files); each probe starts unstopped.
std::atomic<bool> probeStop{false};

} // namespace
} // namespace orvo::encoder

using namespace orvo::encoder;

extern "C" {

ORVO_EXPORT int _X(WindowHandle *wnd, int count, const char **argv) {
    if (count < 0 || (count > 0 && !argv))
        return -1;
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return engine().start(wnd, std::move(args));
}

ORVO_EXPORT int SetGetInfoCallBackFun(OrvoInfoCallback cb) {
    engine().info = cb;
    return 0;
}

ORVO_EXPORT int SetGetPercentCallBackFun(OrvoPercentCallback cb) {
    engine().percent = cb;
    return 0;
}

ORVO_EXPORT int MyDll_Init(void) {
    // FFmpeg's own chatter would only repeat what the reasons say.
    av_log_set_level(AV_LOG_ERROR);
    engine();
    return 0;
}

ORVO_EXPORT int MyDll_UnInit(void) {
    engine().finish();
    return 0;
}

ORVO_EXPORT int Mydll_Stop(void) {
    probeStop = true;
    engine().stop();
    return 0;
}

ORVO_EXPORT void Mydll_Pause(int paused) {
    engine().pause(paused != 0);
}

ORVO_EXPORT int Mydll_GetFileinfo(const char *path, ClipInfo *record) {
    if (!record)
        return -1;
    probeStop = false;
    const int error = probeFile(path ? path : "", probed, &probeStop);
    record->path = probed.path.c_str();
    record->duration = probed.duration;
    record->video_format = probed.videoFormat.c_str();
    record->audio_format = probed.audioFormat.c_str();
    record->width = probed.width;
    record->height = probed.height;
    for (int i = 0; i < 6; ++i)
        record->values[i] = probed.values[i];
    return error < 0 ? -1 : 0;
}

ORVO_EXPORT int Mydll_GetPicure(const char *path, int seconds, const char *size,
                                const char *picture_path) {
    if (!path || !picture_path)
        return -1;
    // A thumbnail follows its clip's probe and shares its stop: a window that
    // closes while it adds files ends the one being taken too.
    return writeThumbnail(path, seconds, size ? size : "", picture_path, &probeStop) < 0 ? -1 : 0;
}

} // extern "C"
