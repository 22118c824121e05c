// Argument checks and failure reports shared by the host entry points.
#include "host/entry_frame.h"

#include "host/host_values.h"

namespace tovalix::host {

void require_args(int nrhs, int least, const char* usage) {
    if (nrhs < least) throw HostMessage{usage};
}

std::string expression_arg(const qvArray* a) {
    bool ok = false;
    std::string text = sym_argument_to_text(a, ok);
    if (!ok) throw DeclineCall{};
    return text;
}

void set_result(qvArray** plhs, qvArray* value) {
    // A result the host could not make must not pass for an answer.
    if (value == nullptr)
        throw Error(error_code::kInternalError, "the host could not create the result value");
    if (plhs != nullptr) {
        plhs[0] = value;
    } else {
        qvDestroyArray(value);
    }
}

void report_failure(const char* command, const std::exception* cause) noexcept {
    // Composing the message may itself run out of memory: fall back to fixed texts.
    try {
        std::string message = command;
        message += ": ";
        if (cause == nullptr) {
            message += "internal error";
        } else if (dynamic_cast<const std::bad_alloc*>(cause) != nullptr) {
            message += "out of memory";
        } else {
            message += cause->what();
        }
        qvErrMsgTxt(message.c_str());
    } catch (...) {
        qvErrMsgTxt("out of memory");
    }
}

}  // namespace tovalix::host
