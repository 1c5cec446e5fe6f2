/* A test engine whose clips end when the test says so. It keeps the last
 * request's texts, counts the calls, can leave a file under the destination
 * name as an engine that writes in place would, and calls the info callback
 * from a thread of its own. The test reaches the TestEngine_ entries through
 * the handle the program loaded it with. */
#include "orvo/orvo_api.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static WindowHandle *g_window;
static char *g_args[64];
static int g_argCount;
static int g_converts;
static int g_stops;
static int g_callbackSets;
static int g_leaveOutput;
static int g_refuse;
static int g_paused;
static int g_pauses; /* calls of Mydll_Pause */
static OrvoInfoCallback g_info;
static OrvoPercentCallback g_percent;
static char g_reason[256];
/* The path of the thread's last probe: the record's text is ours. */
static _Thread_local char g_path[4096];

static void clearArgs(void) {
    for (int i = 0; i < g_argCount; ++i)
        free(g_args[i]);
    g_argCount = 0;
}

/* The copies go with the library when the program unloads it. */
__attribute__((destructor)) static void releaseCopies(void) {
    clearArgs();
}

ORVO_EXPORT int _X(WindowHandle *wnd, int count, const char **argv) {
    ++g_converts;
    if (g_refuse > 0) {
        --g_refuse; /* refused: no end message will come */
        return -1;
    }
    clearArgs();
    for (int i = 0; i < count && i < 64; ++i)
        g_args[g_argCount++] = strdup(argv[i] ? argv[i] : "");
    g_window = wnd;
    if (g_leaveOutput && count > 0) {
        FILE *file = fopen(argv[count - 1], "w"); /* the destination goes last */
        if (file) {
            fputs("partial", file);
            fclose(file);
        }
    }
    return 0;
}

ORVO_EXPORT int SetGetInfoCallBackFun(OrvoInfoCallback cb) {
    g_info = cb;
    ++g_callbackSets;
    return 0;
}

ORVO_EXPORT int SetGetPercentCallBackFun(OrvoPercentCallback cb) {
    g_percent = cb;
    ++g_callbackSets;
    return 0;
}

ORVO_EXPORT int MyDll_Init(void) {
    return 0;
}

ORVO_EXPORT int MyDll_UnInit(void) {
    return 0;
}

ORVO_EXPORT int Mydll_GetFileinfo(const char *path, ClipInfo *record) {
    memset(record, 0, sizeof *record);
    /* Texts of the record belong to the engine, valid until the thread's
     * next call. */
    snprintf(g_path, sizeof g_path, "%s", path ? path : "");
    record->path = g_path;
    record->video_format = "unknown";
    record->audio_format = "unknown";
    return 0;
}

ORVO_EXPORT int Mydll_GetPicure(const char *path, int seconds, const char *size,
                                const char *picture_path) {
    (void)path;
    (void)seconds;
    (void)size;
    (void)picture_path;
    return -1;
}

ORVO_EXPORT int Mydll_Stop(void) {
    ++g_stops;
    g_paused = 0; /* a stop ends a paused conversion too */
    return 0;
}

ORVO_EXPORT void Mydll_Pause(int paused) {
    ++g_pauses;
    g_paused = paused;
}

/* Test controls. */

ORVO_EXPORT void TestEngine_LeaveOutput(int on) {
    g_leaveOutput = on;
}

/* The next `count` requests are refused. */
ORVO_EXPORT void TestEngine_Refuse(int count) {
    g_refuse = count;
}

/* Ends the running clip: posts 1212 with the outcome and reason. */
ORVO_EXPORT int TestEngine_Finish(int outcome, const char *reason) {
    if (!g_window)
        return -1;
    WindowHandle *window = g_window;
    g_window = NULL;
    intptr_t text = 0;
    if (reason) {
        snprintf(g_reason, sizeof g_reason, "%s", reason);
        text = (intptr_t)g_reason;
    }
    return window->post(window, ORVO_WM_CLIP_FINISHED, (uintptr_t)outcome, text);
}

ORVO_EXPORT const char *TestEngine_Arg(int i) {
    return i >= 0 && i < g_argCount ? g_args[i] : NULL;
}

ORVO_EXPORT int TestEngine_ArgCount(void) {
    return g_argCount;
}

ORVO_EXPORT int TestEngine_Converts(void) {
    return g_converts;
}

/* Whether the engine is paused now, and how often it was asked to pause or
 * go on. */
ORVO_EXPORT int TestEngine_Paused(void) {
    return g_paused;
}

ORVO_EXPORT int TestEngine_Pauses(void) {
    return g_pauses;
}

ORVO_EXPORT int TestEngine_Stops(void) {
    return g_stops;
}

ORVO_EXPORT int TestEngine_CallbackSets(void) {
    return g_callbackSets;
}

struct Lines {
    const char *const *lines;
    int count;
};

static void *sendLines(void *data) {
    const struct Lines *lines = data;
    for (int i = 0; i < lines->count; ++i) {
        if (g_info)
            g_info(lines->lines[i]);
        if (g_percent)
            g_percent(i);
    }
    return NULL;
}

/* Hands the lines to the info callback, in order, from a new thread, and
 * returns when that thread has ended. */
ORVO_EXPORT int TestEngine_InfoFromThread(const char *const *lines, int count) {
    struct Lines data = {lines, count};
    pthread_t thread;
    if (pthread_create(&thread, NULL, sendLines, &data) != 0)
        return -1;
    pthread_join(thread, NULL);
    return 0;
}
