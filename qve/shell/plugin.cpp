// Plug-in loading: dlopen, qvPluginInitLib / qvPluginInit / qvPluginFunctions / qvPluginFini, table lookup.
#include "qve/shell/plugin.h"

#include <dlfcn.h>

#include <cstdlib>

#include "qve/qve_host.h"
#include "qve/shell/value.h"

namespace tovalix::qve {
namespace {

// A table longer than this has lost its terminating row.
constexpr std::size_t kMaxRows = 100000;

template <typename Fn>
Fn symbol(void* handle, const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

}  // namespace

std::unique_ptr<Plugin> Plugin::load(const std::string& path) {
    std::unique_ptr<Plugin> p(new Plugin);
    // The plug-in's BLAS starts its worker threads as it is loaded, and an idle
    // worker spins on sched_yield for about 2^28 cycles before it sleeps: on eight
    // cores that is half a CPU-second in every command that runs longer than a
    // tenth of a second, though most commands never call BLAS. A short spin
    // keeps the threads for the matrix commands and drops that cost. The
    // variable is read once, when the library loads; a value the user set stays.
    setenv("OPENBLAS_THREAD_TIMEOUT", "4", 0);
    dlerror();
    p->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (p->handle_ == nullptr) {
        const char* why = dlerror();
        throw ShellError("cannot load the plug-in '" + path + "': " + (why ? why : "unknown reason"));
    }
    auto init_lib = symbol<qvPluginInitLibFn>(p->handle_, "qvPluginInitLib");
    auto init = symbol<qvPluginInitFn>(p->handle_, "qvPluginInit");
    auto functions = symbol<qvPluginFunctionsFn>(p->handle_, "qvPluginFunctions");
    auto fini = symbol<qvPluginFiniFn>(p->handle_, "qvPluginFini");
    if (init == nullptr) throw ShellError("the plug-in '" + path + "' has no qvPluginInit");
    if (functions == nullptr) throw ShellError("the plug-in '" + path + "' has no qvPluginFunctions");

    qvHostClearError();
    if (init_lib != nullptr) {
        int rc = init_lib();
        if (rc != 0) throw ShellError("qvPluginInitLib of '" + path + "' failed (returned " + std::to_string(rc) + ")");
    }
    int rc = init();
    if (rc != 0) {
        std::string why = qvHostErrorPending() ? std::string(": ") + qvHostLastError() : std::string();
        throw ShellError("qvPluginInit of '" + path + "' failed (returned " + std::to_string(rc) + ")" + why);
    }
    qvHostClearError();

    const qvFunctionEntry* table = functions();
    if (table == nullptr) throw ShellError("qvPluginFunctions of '" + path + "' returned no table");
    for (std::size_t i = 0;; ++i) {
        if (i == kMaxRows) throw ShellError("the command table of '" + path + "' has no terminating row");
        const qvFunctionEntry& e = table[i];
        if (e.name == nullptr || e.name[0] == '\0') break;
        if (e.function == nullptr) continue;  // a row without an entry point cannot be called
        CommandRow row;
        row.name = e.name;
        std::size_t cut = row.name.rfind("::");
        row.plain = cut == std::string::npos ? row.name : row.name.substr(cut + 2);
        row.function = e.function;
        row.has_help = e.help != nullptr;
        if (e.help != nullptr) row.help = e.help;
        p->rows_.push_back(std::move(row));
    }
    p->fini_ = fini;  // only a plug-in that started is finished
    return p;
}

Plugin::~Plugin() { finish(); }

const CommandRow* Plugin::find(const std::string& name) const {
    for (const auto& r : rows_) {
        if (r.name == name) return &r;
    }
    if (name.find("::") != std::string::npos) return nullptr;
    for (const auto& r : rows_) {
        if (r.plain == name) return &r;
    }
    return nullptr;
}

void Plugin::finish() {
    if (finished_) return;
    finished_ = true;
    if (fini_ != nullptr) fini_();
}

}  // namespace tovalix::qve
