// Loading a plug-in shared object the way the host does: init calls and the command table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qve/qve.h"

namespace tovalix::qve {

// One row of the plug-in's command table.
struct CommandRow {
    std::string name;   // registered name, "package::command"
    std::string plain;  // the part after the last "::"
    qvFunction function = nullptr;
    std::string help;
    bool has_help = false;
};

class Plugin {
public:
    // dlopens the shared object, calls qvPluginInitLib (when present) and
    // qvPluginInit (which must return 0), and reads qvPluginFunctions.
    // Throws ShellError with the reason when any step fails.
    static std::unique_ptr<Plugin> load(const std::string& path);

    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const std::vector<CommandRow>& commands() const { return rows_; }

    // The row registered as `name` ("pkg::cmd"), or, for a plain name, the
    // first row whose command part is `name`; null when none.
    const CommandRow* find(const std::string& name) const;

    // Calls qvPluginFini (when present) once. The object stays loaded: values
    // of its types may still be released afterwards.
    void finish();

private:
    Plugin() = default;
    void* handle_ = nullptr;
    qvPluginFiniFn fini_ = nullptr;
    bool finished_ = false;
    std::vector<CommandRow> rows_;
};

}  // namespace tovalix::qve
