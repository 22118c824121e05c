// Entry points of the domain commands that answer "not available yet" for now.
#include "host/commands/pending_command.h"

#include "host/entry_frame.h"
#include "host/entry_points.h"
#include "host/host_values.h"

namespace tovalix::host {

void pending_command(const char* command, int least, const char* usage, qvArray** plhs,
                     int nrhs, const qvArray** prhs) noexcept {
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
        not_available();
    });
}

}  // namespace tovalix::host

#define TOVALIX_PENDING_COMMAND(entry, command, least, usage)                          \
    extern "C" void entry(int, qvArray** plhs, int nrhs, const qvArray** prhs) {       \
        tovalix::host::pending_command(command, least, usage, plhs, nrhs, prhs);        \
    }
#include "host/commands/pending_command_list.inc"
#undef TOVALIX_PENDING_COMMAND
