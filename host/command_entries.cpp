// The host entry points generated from the command descriptors: commands run
// by the common frame and commands whose algorithms are not built yet.
#include "commands/core_texts.h"
#include "host/argument_readers.h"
#include "host/command_frame.h"
#include "host/entry_points.h"

namespace tovalix::host {

std::string read_argument(const ArgKind& kind, int i, int nrhs, const qvArray** prhs) {
    const bool present = i < nrhs;
    switch (kind.reading) {
    case ArgKind::Reading::expression:
        return expression_arg(present ? prhs[i] : nullptr);
    case ArgKind::Reading::name:
        return present ? qvarr_to_string(prhs[i]) : std::string();
    case ArgKind::Reading::name_or:
        return present ? qvarr_to_string(prhs[i]) : std::string(kind.fallback);
    case ArgKind::Reading::variables:
        return present ? list_argument_text(prhs[i], qvarr_to_string) : std::string();
    case ArgKind::Reading::expressions:
        return list_argument_text(present ? prhs[i] : nullptr, expression_arg);
    case ArgKind::Reading::more_expressions: {
        // Joined as a list, so that an argument that is itself a list
        // ('g1, g2') gives its pieces as well.
        std::string list;
        for (int k = i; k < nrhs; ++k) {
            if (k > i) list += ", ";
            list += expression_arg(prhs[k]);
        }
        return list;
    }
    case ArgKind::Reading::nonempty_name_or: {
        std::string text = present ? qvarr_to_string(prhs[i]) : std::string();
        return text.empty() ? std::string(kind.fallback) : text;
    }
    }
    return std::string();
}

void pending_command(const char* command, int least, const char* usage, qvArray** plhs, int nrhs,
                     const qvArray** prhs) noexcept {
    (void)plhs;
    run_entry(command, [&] {
        require_args(nrhs, least, usage);
        // All arguments are converted before any failure is acted on.
        bool all_ok = true;
        for (int i = 0; i < least; ++i) {
            bool ok = false;
            sym_argument_to_text(prhs[i], ok);
            all_ok = all_ok && ok;
        }
        if (!all_ok) throw DeclineCall{};
        core::not_available();
    });
}

}  // namespace tovalix::host

#define TOVALIX_COMMAND(entry, name, reach, least, kinds, result, computation, help, usage)   \
    extern "C" void entry(int, qvArray** plhs, int nrhs, const qvArray** prhs) {              \
        using namespace tovalix::host::arg_kinds;                                               \
        static constexpr auto frame = tovalix::host::make_frame(                                \
            name, usage, least, tovalix::host::ResultKind::result, TOVALIX_UNPARENTHESISE kinds); \
        tovalix::host::run_command<&tovalix::core::computation>(frame, plhs, nrhs, prhs);       \
    }
#define TOVALIX_PENDING_COMMAND(entry, name, reach, least, help, usage)                 \
    extern "C" void entry(int, qvArray** plhs, int nrhs, const qvArray** prhs) {       \
        tovalix::host::pending_command(name, least, usage, plhs, nrhs, prhs);          \
    }
#define TOVALIX_UNPARENTHESISE(...) __VA_ARGS__
#include "commands/command_list.inc"
#undef TOVALIX_UNPARENTHESISE
