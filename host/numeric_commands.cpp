// Host entry point of vpa, whose digit count is read in a way of its own.
#include <cctype>
#include <string>

#include "base/text_trim.h"
#include "commands/core_texts.h"
#include "host/argument_readers.h"
#include "host/command_frame.h"
#include "host/entry_frame.h"
#include "host/entry_points.h"
#include "host/host_values.h"

namespace tovalix::host {
namespace {

constexpr unsigned long kDefaultDigits = 32;

// The digit count: a number (truncated toward zero) or the text of a whole
// number. Negative counts and counts beyond the largest are refused rather
// than wrapped or clamped, and so is a text that is not a whole number.
unsigned long read_digits(const qvArray* a) {
    if (has_doubles(a))
        return static_cast<unsigned long>(
            read_count(a, "vpa", "the number of digits", 1, static_cast<long long>(core::kMaxVpaDigits)));
    const std::string text = qvarr_to_string(a);
    const std::string t = trim_blanks(text);
    bool digits_only = !t.empty();
    for (char c : t) digits_only = digits_only && std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (!digits_only) throw HostMessage{"vpa: the number of digits must be a whole number, not '" + t + "'"};
    if (t.size() > 7 || std::stoul(t) > core::kMaxVpaDigits)
        throw HostMessage{"vpa: the number of digits must be at most " + std::to_string(core::kMaxVpaDigits)};
    if (std::stoul(t) == 0) throw HostMessage{"vpa: the number of digits must be at least 1"};
    return std::stoul(t);
}

}  // namespace
}  // namespace tovalix::host

using namespace tovalix;
using namespace tovalix::host;

extern "C" {

void fcn_vpa(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("vpa", nrhs, prhs, [&] {
        require_args(nrhs, 1, info::fcn_vpa.usage);
        require_at_most("vpa", nrhs, 2, prhs, info::fcn_vpa.usage);
        // A host number is a double: one that a short fraction or a multiple
        // of pi explains is read as that number, as sym reads it (0.1, 1/3,
        // pi/2); any other by its exact binary value, printed to the digits
        // asked (a decimal form would claim zeros it does not hold). The true
        // value of e needs vpa(sym('exp(1)'), 40).
        const std::string text = has_doubles(prhs[0]) ? double_to_binary_text(prhs[0]) : expression_arg(prhs[0]);
        const unsigned long digits = nrhs > 1 ? read_digits(prhs[1]) : kDefaultDigits;
        set_result(plhs, string_to_qvarr(core::vpa(text, digits)));
    });
}

}  // extern "C"
