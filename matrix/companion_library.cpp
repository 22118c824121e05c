// Companion libraries, opened with dlopen on first use.
#include "matrix/companion_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace tovalix {

namespace {

// The folder of the module this code was linked into: main.so's folder in
// the plug-in, where the companions are installed beside it.
std::string own_folder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&own_folder), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void* open_companion(const char* file_name, std::string& why) {
    std::string tried;
    for (const std::string& folder : {own_folder(), std::string(TOVALIX_COMPANION_DIR "/")}) {
        if (folder.empty()) continue;
        const std::string path = folder + file_name;
        // RTLD_LOCAL: the dependency's symbols stay out of the host's scope,
        // as they did when the plug-in linked them.
        if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const char* e = ::dlerror();
        tried += (tried.empty() ? "" : "; ") + std::string(e ? e : path.c_str());
    }
    why = tried;
    return nullptr;
}

}  // namespace

void* companion_symbol(const char* file_name, const char* entry, std::string* why) {
    // One handle per companion for the life of the process: a dependency
    // such as MPI must not be unloaded while its state lives.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::string failure;
    void* handle = open_companion(file_name, failure);
    if (handle == nullptr) {
        if (why) *why = "cannot load " + std::string(file_name) + ": " + failure;
        return nullptr;
    }
    void* symbol = ::dlsym(handle, entry);
    if (symbol == nullptr && why) *why = std::string(file_name) + " has no " + entry;
    return symbol;
}

}  // namespace tovalix
