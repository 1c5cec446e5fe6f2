/* A test engine that records every entry called, one name a line, in the
 * file named by ORVO_TEST_ENGINE_LOG. Built twice: complete, and without
 * "Mydll_Stop" (ORVO_INCOMPLETE) to stand for a broken installation.
 * Its probe answers ORVO_TEST_ENGINE_FORMAT as the video format (default
 * "mpeg4") and its thumbnail is a copy of the file ORVO_TEST_ENGINE_PICTURE
 * (no picture when unset). */
#include "orvo/orvo_api.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void record(const char *name) {
    const char *log = getenv("ORVO_TEST_ENGINE_LOG");
    if (!log)
        return;
    FILE *file = fopen(log, "a");
    if (!file)
        return;
    fprintf(file, "%s\n", name);
    fclose(file);
}

ORVO_EXPORT int _X(WindowHandle *wnd, int count, const char **argv) {
    (void)argv;
    record("_X");
    if (wnd && count == 38)
        wnd->post(wnd, ORVO_WM_CLIP_FINISHED, ORVO_CLIP_DONE, 0);
    return 0;
}

ORVO_EXPORT int SetGetInfoCallBackFun(OrvoInfoCallback cb) {
    (void)cb;
    record("SetGetInfoCallBackFun");
    return 0;
}

ORVO_EXPORT int SetGetPercentCallBackFun(OrvoPercentCallback cb) {
    (void)cb;
    record("SetGetPercentCallBackFun");
    return 0;
}

ORVO_EXPORT int MyDll_Init(void) {
    record("MyDll_Init");
    return 0;
}

ORVO_EXPORT int MyDll_UnInit(void) {
    record("MyDll_UnInit");
    return 0;
}

ORVO_EXPORT int Mydll_GetFileinfo(const char *path, ClipInfo *record_out) {
    record("Mydll_GetFileinfo");
    const char *format = getenv("ORVO_TEST_ENGINE_FORMAT");
    /* Texts of the record belong to the engine, valid until the thread's
     * next call. */
    static _Thread_local char copy[4096];
    snprintf(copy, sizeof copy, "%s", path ? path : "");
    memset(record_out, 0, sizeof *record_out);
    record_out->path = copy;
    record_out->duration = 75;
    record_out->video_format = format ? format : "mpeg4";
    record_out->audio_format = "aac";
    record_out->width = 320;
    record_out->height = 240;
    return 0;
}

ORVO_EXPORT int Mydll_GetPicure(const char *path, int seconds, const char *size,
                                const char *picture_path) {
    (void)path;
    (void)seconds;
    (void)size;
    record("Mydll_GetPicure");
    const char *source = getenv("ORVO_TEST_ENGINE_PICTURE");
    if (!source)
        return -1;
    FILE *in = fopen(source, "rb");
    FILE *out = fopen(picture_path, "wb");
    char buffer[4096];
    size_t n;
    while (in && out && (n = fread(buffer, 1, sizeof buffer, in)) > 0)
        fwrite(buffer, 1, n, out);
    if (in)
        fclose(in);
    if (out)
        fclose(out);
    return 0;
}

#ifndef ORVO_INCOMPLETE
ORVO_EXPORT int Mydll_Stop(void) {
    record("Mydll_Stop");
    return 0;
}
#endif
