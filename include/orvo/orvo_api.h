/* C interface shared by the converter program and its two companion
 * libraries: the conversion engine (libEncoder.so) and the preview
 * player (libPlayFile.so). Both libraries and the program include this
 * header; keep the shapes stable, clients rely on them. */
#ifndef ORVO_API_H
#define ORVO_API_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ORVO_EXPORT __attribute__((visibility("default")))
#else
#define ORVO_EXPORT
#endif

/* Window messages (user base 1024). The libraries post 1154, 1158 and
 * 1212; 1155, 1156, 1157 and 1159 keep their numbers reserved but are no
 * longer sent: inside the program controls report through Qt signals. */
enum {
    ORVO_WM_USER = 1024,
    ORVO_WM_PLAYER_HELLO = ORVO_WM_USER + 130, /* 1154: player asks for its callback */
    ORVO_WM_UNUSED_1155 = ORVO_WM_USER + 131,  /* 1155: nobody sends it */
    ORVO_WM_CLIPPREVIEW = ORVO_WM_USER + 132,  /* 1156 */
    ORVO_WM_CLIPSELECT = ORVO_WM_USER + 133,   /* 1157 */
    ORVO_WM_PLAYER_EVENT = ORVO_WM_USER + 134, /* 1158: player event code, value */
    ORVO_WM_RANGEMARK = ORVO_WM_USER + 135,    /* 1159 */
    ORVO_WM_CLIP_FINISHED = ORVO_WM_USER + 188 /* 1212: engine ended a clip */
};

/* What a library gets as a "window handle": it posts messages by calling
 * post(), which must be safe to call from any thread. The owner keeps the
 * handle alive until the library has been shut down. */
typedef struct WindowHandle WindowHandle;
struct WindowHandle {
    int (*post)(WindowHandle *self, uint32_t msg, uintptr_t wparam, intptr_t lparam);
    void *context;
};

/* Outcome of a clip, in wParam of message 1212. lParam points to an
 * engine-owned reason text (valid until the next convert) or is 0.
 * ORVO_CLIP_COPIED: written with its picture copied from the source (the
 * sound may have been encoded); an information line says what was copied. */
enum { ORVO_CLIP_DONE = 0, ORVO_CLIP_STOPPED = 1, ORVO_CLIP_FAILED = 2, ORVO_CLIP_COPIED = 3 };

/* A reason may hold several lines. A line that starts with this is
 * information for the clip's tooltip only (e.g. "(i) Encoded with libx264
 * (no hardware encoder)"); the other lines are notes the run lists at its
 * end. */
#define ORVO_INFO_PREFIX "(i) "

/* Clip information record filled by Mydll_GetFileinfo. Texts belong to the
 * engine and stay valid until the next Mydll_GetFileinfo call on the same
 * thread; several threads may probe at once.
 * The eight media values are width, height and values[0..5]:
 *   values[0] frame rate in frames per 1000 s (29.97 fps gives 29970), 0 if unknown
 *   values[1] video bit rate, kbit/s, 0 if unknown
 *   values[2] audio sample rate, Hz, 0 without audio
 *   values[3] audio channels, 0 without audio
 *   values[4] audio bit rate, kbit/s, 0 if unknown
 *   values[5] whole file bit rate, kbit/s, 0 if unknown */
typedef struct ClipInfo {
    const char *path;
    int32_t duration;
    const char *video_format;
    const char *audio_format;
    int32_t width;
    int32_t height;
    int32_t values[6];
} ClipInfo;

typedef int (*OrvoInfoCallback)(const char *text);
typedef int (*OrvoPercentCallback)(int32_t value);

/* Conversion engine entries, looked up by these names:
 * "_X", "SetGetInfoCallBackFun", "SetGetPercentCallBackFun", "MyDll_Init",
 * "MyDll_UnInit", "Mydll_GetFileinfo", "Mydll_GetPicure", "Mydll_Stop". */
/* Mydll_Stop ends the running conversion and also a probe in progress. */
/* "-join LISTFILE" in the vector joins several clips into one output: the
 * list is UTF-8 text, one clip a line, PATH<TAB>START_MS<TAB>LENGTH_MS
 * (length 0: to the clip's end), in the output's order. The vector's own
 * -i, -ss and -t are then ignored; the first clip stands for the source
 * in everything else (the picture's size and rate where the vector leaves
 * them, the sound's rate and channels). With "-copy auto", clips of one
 * format that the copy rule takes are joined by copying their packets,
 * and the clip ends ORVO_CLIP_COPIED. */
typedef int (*OrvoConvertFn)(WindowHandle *wnd, int count, const char **argv);
typedef int (*OrvoSetInfoCallbackFn)(OrvoInfoCallback cb);
typedef int (*OrvoSetPercentCallbackFn)(OrvoPercentCallback cb);
typedef int (*OrvoVoidFn)(void);
typedef int (*OrvoGetFileInfoFn)(const char *path, ClipInfo *record);
typedef int (*OrvoGetPictureFn)(const char *path, int seconds, const char *size,
                                const char *picture_path);
/* Optional "Mydll_Pause": 1 holds the running conversion where it stands
 * (it reads nothing more of its source, so nothing runs out however long
 * it is held), 0 lets it go on. Mydll_Stop also ends a held conversion;
 * holding when nothing runs does nothing, and each conversion starts going. */
typedef void (*OrvoPauseFn)(int paused);

#ifdef __cplusplus
}
#endif

#endif
