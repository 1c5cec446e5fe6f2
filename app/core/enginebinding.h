#pragma once
// The program's binding to the conversion engine library, loaded by name
// from the program folder; its eight entries are the shared table of
// orvo/engine_entries.h.
#include "orvo/engine_entries.h"

#include <QString>

namespace orvo {

extern const char *const kEngineLibraryName; // "libEncoder.so"
extern const char *const kEngineLoadError;   // the box shown when loading fails

struct EngineBinding : OrvoEngineEntries {
    EngineBinding() : OrvoEngineEntries{} {}

    void *handle = nullptr;
    bool complete = false;

    // Loads folder + kEngineLibraryName and resolves the eight entries;
    // true only when the library loaded and all eight exist. Entries not
    // found stay null.
    bool load(const QString &folder);
    // stop and uninit, then releases the library. An engine that did not
    // load completely was never initialised, so none of its entries is
    // called then.
    void unload();
    bool loaded() const { return complete; }
};

} // namespace orvo
