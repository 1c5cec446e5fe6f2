/* The preview playback library (libPlayFile.so): plays one clip at a time
 * into a native window of the program and reports what happens through the
 * program's window handle. Shared by the library and the program.
 *
 * Threads: the entries are meant for the program's UI thread. PlayerOpen
 * starts the playback core and PlayerClose waits for it to end; the other
 * entries never wait on it: loading, seeking, starting and pausing are
 * queued and carried out by the library's own thread. The notifications
 * below and the event callback come from that thread; the program hands
 * them over to its UI thread. After PlayerClose returns nothing more is
 * posted or called back. */
#ifndef ORVO_PLAYFILE_H
#define ORVO_PLAYFILE_H

#include "orvo/orvo_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Notification ORVO_WM_PLAYER_EVENT (1158): wParam is the event code,
 * lParam its value. The reactions the program is expected to have are
 * given with each code. */
enum {
    /* Information only (no reaction). Value: PLAYER_INFO_*. */
    PLAYER_EVENT_INFO = 0,
    /* Playback. Value >= 0: the clip plays, from this whole second on (start
     * polling the position). Value < 0: playback is over, PLAYER_END_*
     * (stop the preview). */
    PLAYER_EVENT_PLAYBACK = 1,
    /* The picture. Value >= 0: the first picture of the clip is drawn into
     * the video window, value = its width (no reaction). Value < 0: the video
     * output could not be opened, nothing can be shown (stop the preview). */
    PLAYER_EVENT_VIDEO = 2,
    /* Ready: the clip is open and paused at its start. Value: a pointer to
     * the PlayerMedia record below (set the video window and play). */
    PLAYER_EVENT_READY = 3,
    /* Paused, value = the whole second it paused at (stop polling). */
    PLAYER_EVENT_PAUSED = 4
};

enum {
    PLAYER_INFO_OPENING = 0, /* the clip is being opened */
    PLAYER_INFO_SEEKED = 1   /* a seek has finished, the position is valid */
};

enum {
    PLAYER_END_OF_FILE = -1, /* the clip played to its end */
    PLAYER_END_FAILED = -2,  /* the file is missing, not a clip, or broken */
    PLAYER_END_NO_VIDEO = -3 /* with PLAYER_EVENT_VIDEO: no video output */
};

/* Notification ORVO_WM_PLAYER_HELLO (1154), wParam and lParam 0: posted
 * once after each PlayerOpen; the program answers with PlayerSetCallback. */

/* Event callback codes (the callback's first argument). The program stops
 * the preview on 1 and 3 and ignores the others. */
enum {
    PLAYER_CALLBACK_END = 1,  /* the clip played to its end; a = whole seconds, b = 0 */
    PLAYER_CALLBACK_ERROR = 3 /* the clip cannot be played; a = PLAYER_END_*, b = 0 */
};
typedef void (*PlayerEventCallback)(int32_t code, int32_t a, int32_t b);

/* What the library knows of the loaded clip, given with PLAYER_EVENT_READY.
 * The record stays readable for the life of the process; its contents are
 * valid until the next PlayerLoad, PlayerStop or PlayerClose, which zero it.
 * The seekable byte sits at offset 8 for every client. */
typedef struct PlayerMedia {
    int32_t width;     /* picture width in pixels, 0 without video */
    int32_t height;    /* picture height in pixels, 0 without video */
    uint8_t seekable;  /* non-zero when PlayerSeek can jump in this clip */
    uint8_t has_video; /* non-zero when the clip has a picture */
    uint8_t has_audio; /* non-zero when the clip has sound */
    uint8_t reserved;
    int32_t reserved2;
    double duration; /* seconds, 0 when unknown */
} PlayerMedia;

/* Prepares playback; notifications go to notify, which the caller keeps
 * alive until PlayerClose. False for a null handle or when the playback
 * core cannot start. Opening an open player only changes the handle. */
ORVO_EXPORT bool PlayerOpen(WindowHandle *notify);

/* Queues the file (reserved must be 0) and returns at once. True when the
 * request was taken; the outcome comes as PLAYER_EVENT_READY or as
 * PLAYER_EVENT_PLAYBACK with PLAYER_END_FAILED. The clip stays paused at
 * its start until PlayerPlay. */
ORVO_EXPORT bool PlayerLoad(const char *path, int reserved);

/* Starts or resumes at the given speed (1.0 is normal). False when no clip
 * is loaded or loading, or for a speed that is not a positive number. */
ORVO_EXPORT bool PlayerPlay(double speed);

ORVO_EXPORT void PlayerPause(void);

/* Stops playing and unloads the clip; nothing more is reported of it. The
 * playback core stays up with its window and callback: the next PlayerLoad
 * needs no PlayerOpen. The program keeps one core for its whole life and
 * calls PlayerClose only at shutdown. */
ORVO_EXPORT void PlayerStop(void);

/* Stops, shuts the playback core down and forgets the handle, the video
 * window and the callback. Waits for the library's thread to end. Must not
 * be called from inside the event callback (it is then ignored). */
ORVO_EXPORT void PlayerClose(void);

/* Draws the video into native_window (the X11 id of a live window),
 * keeping the picture's aspect ratio when keep_ratio is set; reserved must
 * be 0. Video is only ever drawn into a window given here, never into one
 * of the library's own; until a window is given the clip plays without
 * picture.
 * Giving the same window again only changes keep_ratio. The window must
 * stay alive until PlayerClose returns or another window is given.
 * Ignored while the player is not open or for window 0. */
ORVO_EXPORT void PlayerSetVideoWindow(uintptr_t native_window, int reserved, bool keep_ratio);

/* Jumps to a position in seconds (negative means 0). Ignored unless a clip
 * is loaded. */
ORVO_EXPORT void PlayerSeek(double seconds);

/* On true: *position the position in seconds, *percent the position in
 * percent of the clip (0 to 100, 0 when the duration is unknown), and
 * *duration the clip's length in seconds. False while no clip is loaded.
 * Any pointer may be null. */
ORVO_EXPORT bool PlayerGetState(double *duration, double *position, double *percent);

/* Copies the loaded clip's record into *media. False (and *media zeroed)
 * while no clip is loaded. The program reads the record through this call:
 * the one posted with PLAYER_EVENT_READY is rewritten by the library's
 * thread at the next load, stop or close. */
ORVO_EXPORT bool PlayerGetMedia(PlayerMedia *media);

/* Sets (or with null clears) the event callback. */
ORVO_EXPORT void PlayerSetCallback(PlayerEventCallback callback);

#ifdef __cplusplus
}
#endif

#endif
