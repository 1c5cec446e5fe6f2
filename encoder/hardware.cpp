/*
 * Finds hardware encoders that can stand in for a software encoder on this machine and prepares
 * them. thisMachine gathers render nodes, whether NVENC's library loads and the names of FFmpeg's
 * registered hardware encoders; hardwareChoices turns these into encoder and device pairs for the
 * software encoder's family, keeping only those FFmpeg has. trialOnce keeps one test outcome per
 * pair for the life of the process. openDevice, attachDevice and uploadFor then open a pair's
 * device, bind it or a frame pool to an opened encoder, and copy each frame into that pool.
 */
#include "hardware.h"

extern "C" {
#include <libavutil/hwcontext.h>
}
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <mutex>
#include <unistd.h>

namespace orvo::encoder {
namespace {

// The hardware encoders' family name of each software encoder.
std::string familyOf(const std::string &software) {
    if (software == "libx264")
        return "h264";
    if (software == "libx265")
        return "hevc";
    if (software == "libvpx-vp9")
        return "vp9";
    if (software == "libsvtav1")
        return "av1";
    return {};
}

bool endsWith(const std::string &text, const std::string &tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string vendorOf(const std::string &node) {
    // The node's last path part names its sysfs entry, e.g. /dev/dri/renderD128 reads
    // /sys/class/drm/renderD128/device/vendor; an unreadable file gives an empty text.
    const std::string name = node.substr(node.find_last_of('/') + 1);
    std::ifstream file("/sys/class/drm/" + name + "/device/vendor");
    std::string vendor;
    file >> vendor;
    return vendor;
}

} // namespace

std::vector<HardwareChoice> hardwareChoices(const std::string &software, const Machine &machine) {
    const std::string family = familyOf(software);
    std::vector<HardwareChoice> choices;
    // A software encoder outside the four families has no hardware choices.
    if (family.empty())
        return choices;
    // Choices go NVENC first, then VAAPI per render node, then QSV per listed node; NVENC's device
    // stays empty.
    if (machine.nvidia)
        choices.push_back({family + "_nvenc", {}});
    for (const std::string &node : machine.renderNodes)
        choices.push_back({family + "_vaapi", node});
    for (const std::string &node : machine.intelNodes)
        choices.push_back({family + "_qsv", node});
    // A choice survives only if FFmpeg registered an encoder of that exact name.
    std::erase_if(choices, [&](const HardwareChoice &choice) {
        return std::find(machine.encoders.begin(), machine.encoders.end(), choice.encoder) ==
               machine.encoders.end();
    });
    return choices;
}

Machine thisMachine() {
    Machine machine;
    // A named device replaces the scan, and then no node is listed for QSV, so it yields no QSV
    // choice.
    if (const char *named = std::getenv("ORVO_VAAPI_DEVICE"); named && *named) {
        machine.renderNodes.push_back(named);
    } else if (DIR *folder = opendir("/dev/dri")) {
        while (const dirent *entry = readdir(folder))
            if (std::string(entry->d_name).rfind("renderD", 0) == 0)
                machine.renderNodes.push_back(std::string("/dev/dri/") + entry->d_name);
        closedir(folder);
        // readdir gives no set order, so the nodes are sorted to keep the choice order the same
        // between runs.
        std::sort(machine.renderNodes.begin(), machine.renderNodes.end());
        for (const std::string &node : machine.renderNodes)
            if (vendorOf(node) == "0x8086")
                machine.intelNodes.push_back(node);
    }
    // NVENC counts only when both the control device exists and its encode library loads; the
    // library is closed again right after the check.
    if (access("/dev/nvidiactl", F_OK) == 0) {
        void *library = dlopen("libnvidia-encode.so.1", RTLD_LAZY | RTLD_LOCAL);
        machine.nvidia = library != nullptr;
        if (library)
            dlclose(library);
    }
    void *state = nullptr;
    while (const AVCodec *codec = av_codec_iterate(&state))
        if (av_codec_is_encoder(codec) &&
            (endsWith(codec->name, "_nvenc") || endsWith(codec->name, "_vaapi") ||
             endsWith(codec->name, "_qsv")))
            machine.encoders.push_back(codec->name);
    return machine;
}

// The lock is held while a trial runs, so callers for any pair wait and each encoder and device
// pair is tried at most once; whatever text the trial returns is kept and returned to later
// callers.
std::string trialOnce(const HardwareChoice &choice, const std::function<std::string()> &trial) {
    static std::mutex lock;
    static std::map<std::pair<std::string, std::string>, std::string> outcomes;
    std::lock_guard hold(lock);
    const auto key = std::make_pair(choice.encoder, choice.device);
    const auto known = outcomes.find(key);
    if (known != outcomes.end())
        return known->second;
    return outcomes[key] = trial();
}

AVBufferRef *openDevice(const HardwareChoice &choice, std::string &reason) {
    const bool vaapi = endsWith(choice.encoder, "_vaapi");
    // NVENC gets no device here, and neither does any encoder without these suffixes; both return
    // null with no reason.
    if (!vaapi && !endsWith(choice.encoder, "_qsv"))
        return nullptr; // NVENC opens its own
    // QSV runs on the render node as its child device.
    AVDictionary *options = nullptr;
    // QSV is created with the render node as its child device and no device path of its own; VAAPI
    // opens the node directly.
    if (!vaapi)
        av_dict_set(&options, "child_device", choice.device.c_str(), 0);
    AVBufferRef *device = nullptr;
    const int error =
        av_hwdevice_ctx_create(&device, vaapi ? AV_HWDEVICE_TYPE_VAAPI : AV_HWDEVICE_TYPE_QSV,
                               vaapi ? choice.device.c_str() : nullptr, options, 0);
    av_dict_free(&options);
    // On failure device stays null and the reason names the node; a device returned is the
    // caller's to release.
    if (error < 0)
        reason = "no device at " + choice.device + " (" + errorText(error) + ")";
    return device;
}

int attachDevice(AVCodecContext *encoder, AVBufferRef *device, AVPixelFormat format) {
    if (!device)
        return 0;
    const AVPixelFormat *formats = encoder->codec->pix_fmts;
    // Encoders whose first pixel format is VAAPI need a pool of frames in device memory; others
    // get only a reference to the device.
    if (!formats || formats[0] != AV_PIX_FMT_VAAPI) {
        encoder->hw_device_ctx = av_buffer_ref(device); // QSV takes pictures in memory
        return encoder->hw_device_ctx ? 0 : AVERROR(ENOMEM);
    }
    AVBufferRef *frames = av_hwframe_ctx_alloc(device);
    if (!frames)
        return AVERROR(ENOMEM);
    auto *context = reinterpret_cast<AVHWFramesContext *>(frames->data);
    context->format = AV_PIX_FMT_VAAPI;
    context->sw_format = format;
    context->width = encoder->width;
    context->height = encoder->height;
    // The pool's size and software format follow the opened encoder's, so the encoder's width and
    // height must be set before this call.
    context->initial_pool_size = 20;
    int error = av_hwframe_ctx_init(frames);
    if (error >= 0) {
        encoder->pix_fmt = AV_PIX_FMT_VAAPI;
        encoder->hw_frames_ctx = av_buffer_ref(frames);
        error = encoder->hw_frames_ctx ? 0 : AVERROR(ENOMEM);
    }
    // The encoder holds its own reference, so this one is dropped on every path.
    av_buffer_unref(&frames);
    return error;
}

int uploadFor(const AVCodecContext *encoder, const AVFrame *frame, FramePtr &uploaded) {
    // Without a frame pool, uploaded is left unset and 0 returned, and the frame goes to the
    // encoder as it is.
    if (!encoder->hw_frames_ctx || !frame)
        return 0;
    uploaded = makeFrame();
    int error = uploaded ? av_hwframe_get_buffer(encoder->hw_frames_ctx, uploaded.get(), 0)
                         : AVERROR(ENOMEM);
    if (error >= 0)
        error = av_hwframe_transfer_data(uploaded.get(), frame, 0);
    // The frame's properties, its time among them, follow the pixels into the uploaded frame.
    if (error >= 0)
        error = av_frame_copy_props(uploaded.get(), frame);
    return error;
}

} // namespace orvo::encoder
