// The common frame of the host commands described in commands/command_list.inc:
// count check, one reading per argument, the core computation, the answer as
// a host value.  Commands with frames of their own read their usage from here.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "commands/core_texts.h"
#include "engine/engine.h"
#include "host/argument_readers.h"
#include "host/entry_frame.h"
#include "host/host_values.h"
#include "qve/qve.h"

namespace tovalix::host {

// How one argument of a command becomes text.
struct ArgKind {
    enum class Reading {
        expression,  // sym value, numbers or characters; other kinds decline the call
        name,        // the text of any value (empty for unsupported kinds)
        name_or,     // as name, or `fallback` when the argument is absent
        nonempty_name_or,  // as name_or, and `fallback` also for an empty text
        variables,   // a variable list: as name, and a cell as the list of its elements
        expressions,  // an expression list: as expression, and a cell as the list of its elements
        ideal,       // an ideal's generators: as expressions; a host number is refused
        host_ideal,  // as ideal, but a host number declines the call
        more_expressions,  // this and every later argument (none or more), each an expression, as one list
        integer,     // an expression whose simplified form is exactly an integer from `least` to `most`
        any_integer,  // an expression whose simplified form is exactly an integer, of any size
        integers,    // a list of 64-bit integers: '1,2', a numeric vector or a cell
        big_integers,  // the same with integers of any size
        polynomials,  // a list of polynomials with rational coefficients, read by the engine of `group`
    } reading;
    const char* fallback = nullptr;
    const char* label = nullptr;  // how a refusal names the argument ("m", "labels")
    long long least = 0;
    long long most = 0;
    EngineGroup group = EngineGroup::core;
};

namespace arg_kinds {
inline constexpr ArgKind expr{ArgKind::Reading::expression};
inline constexpr ArgKind name{ArgKind::Reading::name};
inline constexpr ArgKind vars{ArgKind::Reading::variables};
inline constexpr ArgKind exprs{ArgKind::Reading::expressions};
// The generators of an ideal, read as exprs.  A host number (a double array,
// not text or sym) is refused with the usage message: 3 typed for the ideal
// (3) is far more often a slip than the unit ideal ('3' and sym(3) say it).
inline constexpr ArgKind ideal{ArgKind::Reading::ideal};
// The same for a command whose name is also a host function (hilb, the
// Hilbert matrix): a host number declines the call, so that the host's own
// function serves it.
inline constexpr ArgKind host_ideal{ArgKind::Reading::host_ideal};
inline constexpr ArgKind more_exprs{ArgKind::Reading::more_expressions};
constexpr ArgKind name_or(const char* fallback) { return {ArgKind::Reading::name_or, fallback}; }
constexpr ArgKind nonempty_name_or(const char* fallback) {
    return {ArgKind::Reading::nonempty_name_or, fallback};
}
// An exact integer from least to most; anything else (2.5, x, a value out of
// range) is refused with an error naming the argument.  The computation gets
// the integer's decimal text.
constexpr ArgKind integer_in(const char* label, long long least, long long most) {
    return {ArgKind::Reading::integer, nullptr, label, least, most};
}
// An exact integer of any size, refused as integer_in refuses.
constexpr ArgKind integer(const char* label) { return {ArgKind::Reading::any_integer, nullptr, label}; }
// The same from least up to the largest 64-bit integer.
constexpr ArgKind integer_from(const char* label, long long least) {
    return integer_in(label, least, std::numeric_limits<long long>::max());
}
// A list of 64-bit integers; a piece that is none is refused, naming the
// argument and the piece.  The computation gets the values joined by ",".
constexpr ArgKind integer_list(const char* label) { return {ArgKind::Reading::integers, nullptr, label}; }
// The same with integers of any size.
constexpr ArgKind big_integer_list(const char* label) { return {ArgKind::Reading::big_integers, nullptr, label}; }
// A list of polynomials, each piece checked by the engine of `group`; a piece
// that is no polynomial is refused, naming the argument and the piece.  The
// computation gets the list text.
constexpr ArgKind polynomial_list(const char* label, EngineGroup group) {
    return {ArgKind::Reading::polynomials, nullptr, label, 0, 0, group};
}
}  // namespace arg_kinds

// How the answer text goes back: a sym value, a character array, or a double
// scalar (the text must then be a number as a whole: "1", "0", "2.5").
enum class ResultKind { sym, chars, number };

// The answer text as a host double; a text that is no number as a whole is an
// internal error, never a silent 0.
qvArray* number_result(const std::string& answer);

template <std::size_t N>
struct CommandFrame {
    const char* command;
    const char* usage;
    int least;
    ResultKind result;
    std::array<ArgKind, N> args;
};

template <class... Kinds>
constexpr auto make_frame(const char* command, const char* usage, int least, ResultKind result,
                          Kinds... kinds) {
    return CommandFrame<sizeof...(Kinds)>{command, usage, least, result, {kinds...}};
}

// The text of argument i read by its kind (i may be past the last argument).
std::string read_argument(const ArgKind& kind, int i, int nrhs, const qvArray** prhs);

// Whether the frame's last reading takes every argument left (more_exprs).
template <std::size_t N>
constexpr bool reads_all_arguments(const CommandFrame<N>& frame) {
    return N > 0 && frame.args[N - 1].reading == ArgKind::Reading::more_expressions;
}

inline const std::string& answer_text(const std::string& answer) { return answer; }
inline const std::string& answer_text(const core::AnswerWithWarning& answer) { return answer.text; }

// Runs a command through the common frame: Compute takes the N argument texts
// and answers a text, or a text with a warning shown beside it.
// An argument past the N readings is refused with a usage error naming it.
template <auto Compute, std::size_t N>
void run_command(const CommandFrame<N>& frame, qvArray** plhs, int nrhs,
                 const qvArray** prhs) noexcept {
    run_entry(frame.command, nrhs, prhs, [&] {
        require_args(nrhs, frame.least, frame.usage);
        if (!reads_all_arguments(frame))
            require_at_most(frame.command, nrhs, static_cast<int>(N), prhs, frame.usage);
        std::array<std::string, N> texts;
        for (std::size_t i = 0; i < N; ++i) {
            if (static_cast<int>(i) < nrhs && has_doubles(prhs[i])) {
                if (frame.args[i].reading == ArgKind::Reading::host_ideal) throw DeclineCall{};
                if (frame.args[i].reading == ArgKind::Reading::ideal)
                    refuse_argument(frame.command, static_cast<int>(i), prhs[i], frame.usage);
            }
            texts[i] = read_argument(frame.args[i], static_cast<int>(i), nrhs, prhs);
        }
        const auto result = std::apply(Compute, texts);
        const std::string& answer = answer_text(result);
        switch (frame.result) {
        case ResultKind::sym:
            set_result(plhs, make_sym_expr(answer));
            break;
        case ResultKind::chars:
            set_result(plhs, string_to_qvarr(answer));
            break;
        case ResultKind::number:
            set_result(plhs, number_result(answer));
            break;
        }
        if constexpr (std::is_same_v<decltype(result), const core::AnswerWithWarning>) {
            report_warning(frame.command, result.warning);
        }
    });
}

// The name and usage message of a command with a frame of its own.
struct CommandInfo {
    const char* name;
    const char* usage;
};

namespace info {
#define TOVALIX_CUSTOM_COMMAND(entry, name, reach, help, usage) \
    inline constexpr CommandInfo entry{name, usage};
#include "commands/command_list.inc"
}  // namespace info

}  // namespace tovalix::host
