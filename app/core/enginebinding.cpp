/*
 * Loads the engine library with dlopen and resolves its entries into this binding. unload tears
 * the binding down and resets every field.
 */
#include "core/enginebinding.h"

namespace orvo {

const char *const kEngineLibraryName = "libEncoder.so";
const char *const kEngineLoadError =
    "Can not load Morphet function!\nPlease re-install this program!\nEXIT!";

bool EngineBinding::load(const QString &folder) {
    const QByteArray path = (folder + kEngineLibraryName).toLocal8Bit();
    handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    complete = orvo_resolve_engine(handle, this, nullptr) != 0;
    return complete;
}

void EngineBinding::unload() {
    // Only a completely resolved binding calls stop and uninit, since a partial one may lack them.
    if (complete) {
        stop();
        uninit();
    }
    if (handle)
        dlclose(handle);
    *this = EngineBinding();
}

} // namespace orvo
