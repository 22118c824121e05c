// The host entry points generated from the command descriptors: commands run
// by the common frame and commands whose algorithms are not built yet.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/core_texts.h"
#include "commands/elliptic_isogeny_texts.h"
#include "commands/group_texts.h"
#include "commands/number_theory_texts.h"
#include "commands/integer_arguments.h"
#include "commands/polynomial_arguments.h"
#include "host/argument_readers.h"
#include "host/command_frame.h"
#include "host/entry_points.h"

namespace tovalix::host {

// Returns argument i as the text its kind asks for, switching on kind.reading. An index at or past
// nrhs means an absent argument: the name reading gives an empty text, name_or gives
// kind.fallback, and the list and expression readings pass nullptr on to their reader.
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
    case ArgKind::Reading::ideal:
    case ArgKind::Reading::host_ideal:
    case ArgKind::Reading::expressions:
        return list_argument_text(present ? prhs[i] : nullptr, expression_arg);
    // Starts at argument i and reads to the last one, so an absent start gives an empty list. For
    // example, 'a' followed by 'b, c' gives "a, b, c".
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
    // Falls back both when the argument is absent and when its text is empty.
    case ArgKind::Reading::nonempty_name_or: {
        std::string text = present ? qvarr_to_string(prhs[i]) : std::string();
        return text.empty() ? std::string(kind.fallback) : text;
    }
    // The integer is checked against kind.least and kind.most, and the computation receives only
    // its decimal text.
    case ArgKind::Reading::integer:
        return std::to_string(core::read_integer_argument(expression_arg(present ? prhs[i] : nullptr), kind.label,
                                                          kind.least, kind.most));
    case ArgKind::Reading::any_integer:
        return core::read_integer_value(expression_arg(present ? prhs[i] : nullptr), kind.label).get_str();
    case ArgKind::Reading::integers: {
        const std::string text = list_argument_text(present ? prhs[i] : nullptr, expression_arg);
        std::vector<std::int64_t> values;
        try {
            values = core::read_int64_list(text);
        } catch (const Error& e) {
            throw Error(e.named_code(), std::string(kind.label) + ": " + e.what());
        }
        std::string joined;
        // Values are joined by "," with no blank, so 1, 2 and 3 give "1,2,3".
        for (std::size_t k = 0; k < values.size(); ++k) joined += (k ? "," : "") + std::to_string(values[k]);
        return joined;
    }
    case ArgKind::Reading::big_integers: {
        const std::string text = list_argument_text(present ? prhs[i] : nullptr, expression_arg);
        std::vector<mpz_class> values;
        try {
            values = core::read_integer_list(text);
        } catch (const Error& e) {
            throw Error(e.named_code(), std::string(kind.label) + ": " + e.what());
        }
        std::string joined;
        for (std::size_t k = 0; k < values.size(); ++k) joined += (k ? "," : "") + values[k].get_str();
        return joined;
    }
    case ArgKind::Reading::polynomials: {
        std::string text = list_argument_text(present ? prhs[i] : nullptr, expression_arg);
        try {
            // The parsed list serves only as a check, and the text that passed it is returned
            // unchanged.
            core::read_polynomial_list(kind.group, text);
        } catch (const Error& e) {
            throw Error(e.named_code(), std::string(kind.label) + ": " + e.what());
        }
        return text;
    }
    }
    // Each enumerator returns inside the switch, so only a value outside the enum reaches this
    // line.
    return std::string();
}

// strtod must use up the whole text. "2.5" gives 2.5, while "2.5x" stops at the x, so end falls
// short and the answer is refused. An empty text is refused before strtod runs.
qvArray* number_result(const std::string& answer) {
    const char* begin = answer.c_str();
    char* end = nullptr;
    const double value = answer.empty() ? 0.0 : std::strtod(begin, &end);
    if (answer.empty() || end != begin + answer.size())
        throw Error(ErrorCode::kInternalError, "the answer '" + answer + "' is not a number");
    return qvCreateDoubleScalar(value);
}

}  // namespace tovalix::host

// Each command line of command_list.inc expands to an extern "C" entry point. That entry builds
// its frame once as a static constexpr and passes it to run_command with core::computation as
// Compute.
#define TOVALIX_COMMAND(entry, name, reach, least, kinds, result, computation, help, usage)   \
    extern "C" void entry(int, qvArray** plhs, int nrhs, const qvArray** prhs) {              \
        using namespace tovalix::host::arg_kinds;                                               \
        static constexpr auto frame = tovalix::host::make_frame(                                \
            name, usage, least, tovalix::host::ResultKind::result, TOVALIX_UNPARENTHESISE kinds); \
        tovalix::host::run_command<&tovalix::core::computation>(frame, plhs, nrhs, prhs);       \
    }
// Removes the parentheses around a command's kinds list, so each kind becomes a separate argument
// of make_frame. It is defined before the include, where TOVALIX_COMMAND is expanded.
#define TOVALIX_UNPARENTHESISE(...) __VA_ARGS__
#include "commands/command_list.inc"
#undef TOVALIX_UNPARENTHESISE
