// The frame every host entry point runs in: argument checks, declining a call,
// and the guarantee that no exception crosses into the host.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/resource_limits.h"
#include "base/text_trim.h"
#include "qve/qve.h"

namespace tovalix::host {

// Thrown inside an entry point to answer with this message through qvErrMsgTxt.
struct HostMessage {
    std::string text;
};

// Thrown inside an entry point to decline the call (qvReturnOverloadFailure),
// so that the host can handle the arguments itself.
struct DeclineCall {};

// Answers a call with fewer than `least` arguments with the usage message.
void require_args(int nrhs, int least, const char* usage);

// Refuses a call with more than `most` arguments: a command that meets an
// argument it has no reading for must not answer as if it were not there.
// The message names the first such argument and repeats the usage:
// "expand: argument 2 (3) is not understood; usage: expand(expr)".
void require_at_most(const char* command, int nrhs, int most, const qvArray** prhs, const char* usage);

// The usage error naming argument `index` (from 0) as one the command does not understand.
[[noreturn]] void refuse_argument(const char* command, int index, const qvArray* a, const char* usage);

// The text of an expression argument; an argument of another kind declines the call.
std::string expression_arg(const qvArray* a);

// Stores a result in the first output slot (the host always passes one); a
// null value (the host refused to create it) is reported as an error.
void set_result(qvArray** plhs, qvArray* value);

// Shows a warning beside a command's answer, on standard error as
// "Warning: <command>: <text>" (the host has no channel of its own for one);
// an empty text shows nothing. Never throws.
void report_warning(const char* command, const std::string& text) noexcept;

// Reports a failure through the host; never throws.
void report_failure(const char* command, const std::exception* cause) noexcept;

// Refuses a call one of whose arguments holds a character no argument may
// hold (base/text_trim.h): a control character other than tab, newline and
// the carriage return of a line end, a C1 control character, a byte that is
// not UTF-8; in a character array, in a sym value's text, or anywhere inside
// a cell. No reading of a text can keep a NUL, and dropping it would compute
// with a text the user never typed ("Sylow: argument 1 holds a NUL
// character"); the others (a terminal's escape, a backspace, a carriage
// return that writes over the line) would become part of names the session
// prints raw ("sym: argument 1 holds the control character 0x1B").
void refuse_control_characters(const char* command, int nrhs, const qvArray** prhs);

// The text of argument `index` (from 0), a file name: refused as
// refuse_control_characters refuses, and for every other control character
// too (tab, line feed, carriage return): a name holding one names a file the
// user can neither see in a listing nor type again ("latex_png: argument 2
// holds the control character 0x0D"). Every command that writes or reads a
// file it is given reads the name here.
std::string file_name_arg(const char* command, int index, const qvArray* a);

// A message as it may reach a terminal (base/text_trim.h).
using tovalix::printable_message;

// Runs the body of an entry point.  HostMessage goes to qvErrMsgTxt as it is,
// DeclineCall to qvReturnOverloadFailure, any other exception to qvErrMsgTxt as
// "<command>: " + its message; nothing propagates.  The host call is made after
// the handler has finished, so no exception is in flight while the host runs.
// Every entry point reads its arguments' texts after this door, which refuses
// the arguments holding a control character (refuse_control_characters) first.
// The body runs under the wall-clock limit TOVALIX_MAX_WALL_CLOCK_SECONDS
// (none when unset), disarmed again afterwards; once the limit has struck,
// the call fails with it even when the body caught it.
template <class Body>
void run_entry(const char* command, int nrhs, const qvArray** prhs, Body&& body) noexcept {
    enum class Outcome { Done, Message, Decline, Failure } outcome = Outcome::Done;
    std::string message;
    std::exception_ptr cause;
    try {
        struct Armed {
            Armed() { set_wall_clock_limit(ResourceLimits::global().max_wall_clock_seconds); }
            ~Armed() { set_wall_clock_limit(0); }
        } armed;
        refuse_control_characters(command, nrhs, prhs);
        std::forward<Body>(body)();
        // A method that caught the time-limit error and fell back (an
        // integral left unevaluated, say) gave no answer to trust.
        rethrow_if_wall_clock_expired();
    } catch (HostMessage& m) {
        message.swap(m.text);
        outcome = Outcome::Message;
    } catch (const DeclineCall&) {
        outcome = Outcome::Decline;
    } catch (...) {
        cause = std::current_exception();
        outcome = Outcome::Failure;
    }
    switch (outcome) {
    case Outcome::Done:
        return;
    case Outcome::Message:
        qvErrMsgTxt(printable_message(message).c_str());
        return;
    case Outcome::Decline:
        qvReturnOverloadFailure();
        return;
    case Outcome::Failure:
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception& e) {
            report_failure(command, &e);
        } catch (...) {
            report_failure(command, nullptr);
        }
        return;
    }
}

}  // namespace tovalix::host
