#pragma once
// The program's binding to the conversion engine library, loaded by name
// from the program folder and looked up by its entry names.
#include "orvo/orvo_api.h"

#include <QString>

namespace orvo {

extern const char *const kEngineLibraryName; // "libEncoder.so"
extern const char *const kEngineLoadError;   // the box shown when loading fails

struct EngineBinding {
    void *handle = nullptr;
    bool complete = false;
    OrvoConvertFn DllConvert = nullptr;
    OrvoSetInfoCallbackFn DllSetInfoCallBack = nullptr;
    OrvoSetPercentCallbackFn DllSetPercentCallBack = nullptr;
    OrvoVoidFn DllInit = nullptr;
    OrvoVoidFn DllUnInit = nullptr;
    OrvoGetFileInfoFn DllGetFileInfo = nullptr;
    OrvoGetPictureFn DllGetFilePic = nullptr;
    OrvoVoidFn DllStop = nullptr;

    // Loads folder + kEngineLibraryName and resolves the eight entries in
    // order; true only when the library loaded and all eight exist.
    // Entries not found stay null.
    bool load(const QString &folder);
    // DllStop and DllUnInit, then releases the library. An engine that did
    // not load completely was never initialised, so none of its entries is
    // called then.
    void unload();
    bool loaded() const { return complete; }
};

} // namespace orvo
