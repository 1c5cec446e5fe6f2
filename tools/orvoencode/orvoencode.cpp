// Command-line driver of the conversion engine.
//
//   orvoencode [--engine LIB] OPTION VALUE ... DESTINATION
//       converts one clip; the words after the driver's own options are the
//       engine's vector, e.g. -ss 00:00:10 -t 20 -i clip.avi -s 320x240
//       -r 29.97 -b 768 -ar 24000 -ab 96 -ac 2 -f psp out.mp4
//   orvoencode [--engine LIB] --probe [--thumbnails FOLDER] FILE ...
//       prints each file's clip record and writes its 80x60 picture.
//
// Status lines go to standard output; the exit code is the outcome of the
// clip (0 done or copied, 1 stopped, 2 failed). Ctrl-C stops the clip cleanly.
#include "orvo/engine_entries.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// In the sanitizer build: the libraries FFmpeg pulls in allocate in their
// constructors while the engine is loaded and keep the blocks; to match them
// against the suppression of scripts/sanitizers/lsan.supp the leak checker
// needs whole call stacks, which those libraries give only to the slow
// unwinder. This program is the only one that loads FFmpeg through dlopen.
extern "C" const char *__asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
#endif

namespace {

const char kUsage[] = "usage: orvoencode [--engine LIB] -i SOURCE [OPTION VALUE ...] DESTINATION\n"
                      "       orvoencode [--engine LIB] --probe [--thumbnails FOLDER] FILE ...\n";

// The engine's options; an empty value leaves one unset.
const char kHelp[] =
    "usage: orvoencode [--engine LIB] -i SOURCE [OPTION VALUE ...] DESTINATION\n"
    "       orvoencode [--engine LIB] --probe [--thumbnails FOLDER] FILE ...\n"
    "\n"
    "  -ss TIME          start point (HH:MM:SS, MM:SS or seconds)\n"
    "  -t TIME           length; empty or 0 converts to the end\n"
    "  -vol PERCENT      sound volume, 100 leaves it alone\n"
    "  -vcodec NAME      picture encoder: mpeg4 and kin, libx264, libx265, libvpx-vp9,\n"
    "                    libsvtav1\n"
    "  -acodec NAME      sound encoder: aac, libopus, ...\n"
    "  -s WxH            frame size, pads included\n"
    "  -padtop/-padbottom/-padleft/-padright N   black pads inside the frame\n"
    "  -r RATE           frame rate (29.97, 25, ...)\n"
    "  -b KBIT           picture bit rate\n"
    "  -ab KBIT, -ac N, -ar HZ   sound bit rate, channels, sample rate (Opus: 48000)\n"
    "  -f FORMAT         psp, 3gp, 3g2, mp4, ipod, mov or webm\n"
    "  -bitexact, -y     identical files for identical input; -y is accepted\n"
    "  -crf N            constant quality in the encoder's scale (0..63), with the\n"
    "                    level's bit-rate ceiling; without it -b is the average\n"
    "  -preset SPEED     faster, balanced (default) or smaller\n"
    "  -vprofile NAME    high (H.264), main or main10 (HEVC, 10-bit)\n"
    "  -level L          auto (from size and rate) or a level such as 4.1\n"
    "  -fit WxH          fit inside this box, turned to the clip's orientation;\n"
    "                    never enlarged or padded (not with -s)\n"
    "  -rmax RATE        frame-rate ceiling: slower sources keep their rate\n"
    "  -movflags +faststart   the MP4's index before its data\n"
    "  -hwenc auto|none  try the machine's hardware encoder first (VAAPI: the render\n"
    "                    node ORVO_VAAPI_DEVICE names, else /dev/dri/renderD*)\n"
    "  -join LIST        join the clips of LIST (PATH<TAB>START_MS<TAB>LENGTH_MS a\n"
    "                    line, length 0 to the end) into one output; -i, -ss and -t\n"
    "                    are then ignored\n"
    "  -copy auto        streams that already meet the request are copied, not\n"
    "                    encoded (the clip ends \"copied\")\n"
    "  -plan 1           write nothing: print the plan (copy or encode) and the\n"
    "                    predicted size in bytes\n"
    "  -smaller 1        never larger than the source's range: copied instead when\n"
    "                    it fits, else kept with a note\n"
    "  -parts DIR        keep each finished part of the picture in DIR; the same\n"
    "                    request again takes them (DIR goes when the output is made)\n";

struct Engine : OrvoEngineEntries {
    Engine() : OrvoEngineEntries{} {}
    void *library = nullptr;

    bool load(const std::string &path) {
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "orvoencode: %s\n", dlerror());
            return false;
        }
        const char *missing = nullptr;
        if (orvo_resolve_engine(library, this, &missing))
            return true;
        std::fprintf(stderr, "orvoencode: the engine has no entry \"%s\"\n", missing);
        return false;
    }
};

std::string besideSelf(const char *name) {
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = length > 0 ? std::string(self, length) : std::string("./x");
    return folder.substr(0, folder.find_last_of('/') + 1) + name;
}

// The engine posts the end of the clip from its thread; a pipe brings it
// to the main thread, which also watches for Ctrl-C.
int endPipe[2] = {-1, -1};

struct Ending {
    uint32_t message;
    uintptr_t outcome;
    intptr_t reason;
};

int postEnding(WindowHandle *, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    const Ending ending{message, wparam, lparam};
    return write(endPipe[1], &ending, sizeof ending) == sizeof ending ? 0 : -1;
}

int printStatus(const char *text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
    return 0;
}

int ignorePercent(int32_t) {
    return 0;
}

int convert(Engine &engine, std::vector<const char *> vector) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // before the engine's thread exists
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (pipe(endPipe) != 0 || signalFd < 0) {
        std::perror("orvoencode");
        return 2;
    }
    WindowHandle window{&postEnding, nullptr};
    engine.setInfo(&printStatus);
    engine.setPercent(&ignorePercent);
    if (engine.convert(&window, static_cast<int>(vector.size()), vector.data()) != 0) {
        std::fprintf(stderr, "orvoencode: the engine refused the clip\n");
        return 2;
    }
    Ending ending{};
    for (;;) {
        pollfd watched[2] = {{endPipe[0], POLLIN, 0}, {signalFd, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0 && errno != EINTR)
            break;
        if (watched[1].revents & POLLIN) {
            signalfd_siginfo info;
            if (read(signalFd, &info, sizeof info) > 0)
                engine.stop();
        }
        if ((watched[0].revents & POLLIN) &&
            read(endPipe[0], &ending, sizeof ending) == sizeof ending &&
            ending.message == ORVO_WM_CLIP_FINISHED)
            break;
    }
    static const char *const words[] = {"done", "stopped", "failed", "copied"};
    const unsigned outcome = ending.outcome <= 3 ? static_cast<unsigned>(ending.outcome) : 2;
    if (ending.reason)
        std::printf("%s: %s\n", words[outcome], reinterpret_cast<const char *>(ending.reason));
    else
        std::printf("%s\n", words[outcome]);
    return outcome == ORVO_CLIP_COPIED ? 0 : static_cast<int>(outcome);
}

int probe(Engine &engine, const std::vector<const char *> &files, const char *folder) {
    int failures = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        ClipInfo record{};
        const int result = engine.fileInfo(files[i], &record);
        std::printf("%s: duration=%d video=%s audio=%s size=%dx%d values=%d,%d,%d,%d,%d,%d\n",
                    record.path, record.duration, record.video_format, record.audio_format,
                    record.width, record.height, record.values[0], record.values[1],
                    record.values[2], record.values[3], record.values[4], record.values[5]);
        if (result != 0)
            std::printf("%s: cannot be read as a clip (missing, a folder, damaged or not a "
                        "video file)\n",
                        files[i]);
        failures += result != 0;
        if (folder) {
            const std::string picture = std::string(folder) + "/snap" + std::to_string(i) + ".jpg";
            failures += engine.picture(files[i], 5, "80x60", picture.c_str()) != 0;
        }
    }
    return failures ? 2 : 0;
}

} // namespace

int main(int argc, char **argv) {
    std::string library = besideSelf("libEncoder.so");
    bool probing = false;
    const char *thumbnails = nullptr;
    int next = 1;
    for (; next < argc; ++next) {
        if (!std::strcmp(argv[next], "--engine") && next + 1 < argc)
            library = argv[++next];
        else if (!std::strcmp(argv[next], "--probe"))
            probing = true;
        else if (!std::strcmp(argv[next], "--thumbnails") && next + 1 < argc)
            thumbnails = argv[++next];
        else
            break;
    }
    const bool help =
        next < argc && (!std::strcmp(argv[next], "--help") || !std::strcmp(argv[next], "-h"));
    if (next >= argc || help) {
        std::fputs(help ? kHelp : kUsage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    Engine engine;
    if (!engine.load(library))
        return 2;
    engine.init();
    std::vector<const char *> words;
    if (!probing)
        words.push_back("orvoencode");
    words.insert(words.end(), argv + next, argv + argc);
    const int result = probing ? probe(engine, words, thumbnails) : convert(engine, words);
    engine.uninit();
    dlclose(engine.library);
    return result;
}
