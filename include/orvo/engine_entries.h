/* The conversion engine's eight entries as one table, and the one resolver
 * that fills it from a libEncoder.so opened with dlopen: the program's
 * binding, the engine's command-line driver and the tests all load the
 * engine through it, by the names below. */
#ifndef ORVO_ENGINE_ENTRIES_H
#define ORVO_ENGINE_ENTRIES_H

#include "orvo/orvo_api.h"

#include <dlfcn.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OrvoEngineEntries {
    OrvoConvertFn convert;               /* "_X" */
    OrvoSetInfoCallbackFn setInfo;       /* "SetGetInfoCallBackFun" */
    OrvoSetPercentCallbackFn setPercent; /* "SetGetPercentCallBackFun" */
    OrvoVoidFn init;                     /* "MyDll_Init" */
    OrvoVoidFn uninit;                   /* "MyDll_UnInit" */
    OrvoGetFileInfoFn fileInfo;          /* "Mydll_GetFileinfo" */
    OrvoGetPictureFn picture;            /* "Mydll_GetPicure" */
    OrvoVoidFn stop;                     /* "Mydll_Stop" */
} OrvoEngineEntries;

/* Looks each entry up by its name in `library` (a dlopen handle), in the
 * order above. Returns 1 when all eight exist; otherwise 0, with the
 * missing ones left NULL and, when `missing` is given, the first missing
 * name in *missing. */
static inline int orvo_resolve_engine(void *library, OrvoEngineEntries *entries,
                                      const char **missing) {
    static const char *const names[8] = {
        "_X",           "SetGetInfoCallBackFun", "SetGetPercentCallBackFun", "MyDll_Init",
        "MyDll_UnInit", "Mydll_GetFileinfo",     "Mydll_GetPicure",          "Mydll_Stop"};
    void *found[8];
    int whole = 1;
    if (missing)
        *missing = NULL;
    for (int i = 0; i < 8; ++i) {
        found[i] = library ? dlsym(library, names[i]) : NULL;
        if (!found[i]) {
            if (whole && missing)
                *missing = names[i];
            whole = 0;
        }
    }
    /* Object and function pointers share one size on the platforms dlsym
     * serves; the casts go through the table's own types. */
    entries->convert = (OrvoConvertFn)found[0];
    entries->setInfo = (OrvoSetInfoCallbackFn)found[1];
    entries->setPercent = (OrvoSetPercentCallbackFn)found[2];
    entries->init = (OrvoVoidFn)found[3];
    entries->uninit = (OrvoVoidFn)found[4];
    entries->fileInfo = (OrvoGetFileInfoFn)found[5];
    entries->picture = (OrvoGetPictureFn)found[6];
    entries->stop = (OrvoVoidFn)found[7];
    return whole;
}

#ifdef __cplusplus
}
#endif

#endif
