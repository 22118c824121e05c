// Host entry points of the script converters magma2m, singular2m and macaulay22m.
#include <string>

#include "host/convert/script_converters.h"
#include "host/command_frame.h"
#include "host/entry_frame.h"
#include "host/entry_points.h"
#include "host/host_values.h"

namespace tovalix::host {
namespace {

using Converter = std::string (*)(const std::string&);

// The shared body of the three converters: require_args and require_at_most together allow exactly
// one argument, a non-char argument throws the converter's own message, and the converted text
// goes back as a host string.
void script_command(const char* command, const char* usage, const char* not_a_string,
                    Converter convert, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry(command, nrhs, prhs, [&] {
        require_args(nrhs, 1, usage);
        require_at_most(command, nrhs, 1, prhs, usage);
        if (!qvIsChar(prhs[0])) throw HostMessage{not_a_string};
        const std::string script = qvarr_to_string(prhs[0]);
        set_result(plhs, string_to_qvarr(convert(script)));
    });
}

// Held as Converter constants so that each entry point passes its converter to script_command the
// same way.
constexpr Converter kMagma = magma_to_nuvalo_text;
constexpr Converter kSingular = singular_to_nuvalo_text;
constexpr Converter kMacaulay2 = macaulay2_to_nuvalo_text;

}  // namespace
}  // namespace tovalix::host

using namespace tovalix::host;

extern "C" {

// Each entry point differs only in its name, usage text, message and converter; nlhs is unused.
void fcn_magma2m(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    script_command("magma2m", info::fcn_magma2m.usage,
                   "magma2m: first argument must be a string", kMagma, plhs, nrhs, prhs);
}

void fcn_singular2m(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    script_command("singular2m", info::fcn_singular2m.usage,
                   "singular2m: first argument must be a string", kSingular, plhs, nrhs, prhs);
}

void fcn_macaulay22m(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    script_command("macaulay22m", info::fcn_macaulay22m.usage,
                   "macaulay22m: first argument must be a string", kMacaulay2, plhs, nrhs, prhs);
}

}  // extern "C"
