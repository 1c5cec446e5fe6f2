#include "core/enginebinding.h"

#include <dlfcn.h>

namespace orvo {

const char *const kEngineLibraryName = "libEncoder.so";
const char *const kEngineLoadError =
    "Can not load Morphet function!\nPlease re-install this program!\nEXIT!";

namespace {
template <class Fn> bool resolve(void *handle, const char *name, Fn &slot) {
    slot = reinterpret_cast<Fn>(dlsym(handle, name));
    return slot != nullptr;
}
} // namespace

bool EngineBinding::load(const QString &folder) {
    const QByteArray path = (folder + kEngineLibraryName).toLocal8Bit();
    handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    bool all = true;
    all &= resolve(handle, "_X", DllConvert);
    all &= resolve(handle, "SetGetInfoCallBackFun", DllSetInfoCallBack);
    all &= resolve(handle, "SetGetPercentCallBackFun", DllSetPercentCallBack);
    all &= resolve(handle, "MyDll_Init", DllInit);
    all &= resolve(handle, "MyDll_UnInit", DllUnInit);
    all &= resolve(handle, "Mydll_GetFileinfo", DllGetFileInfo);
    all &= resolve(handle, "Mydll_GetPicure", DllGetFilePic);
    all &= resolve(handle, "Mydll_Stop", DllStop);
    complete = all;
    return all;
}

void EngineBinding::unload() {
    if (complete) {
        DllStop();
        DllUnInit();
    }
    if (handle)
        dlclose(handle);
    *this = EngineBinding();
}

} // namespace orvo
