// Numeric argument readers: counts and orders read safely from host doubles.
#include "host/argument_readers.h"

#include <cmath>

#include "host/entry_frame.h"
#include "host/host_values.h"

namespace tovalix::host {

bool has_doubles(const qvArray* a) {
    // An array counts only when it carries double data, so other element types fail here.
    return a != nullptr && qvGetDoublesRO(a) != nullptr;
}

std::optional<double> first_double(const qvArray* a) {
    if (!has_doubles(a) || qvGetNumberOfElements(a) == 0) return std::nullopt;
    return qvGetDoublesRO(a)[0];
}

long long read_count(const qvArray* a, const char* command, const char* what, long long least,
                     long long most) {
    const std::string prefix = std::string(command) + ": " + what;
    const std::optional<double> value = first_double(a);
    if (!value) throw HostMessage{prefix + " must be a number"};
    if (!std::isfinite(*value)) throw HostMessage{prefix + " must be finite"};
    // Truncation goes toward zero before the bounds are checked: 2.9 reads as 2, and 0.7 against a
    // least of 1 fails as 0.
    const double t = std::trunc(*value);
    if (t < static_cast<double>(least))
        throw HostMessage{prefix + " must be at least " + std::to_string(least)};
    if (t > static_cast<double>(most))
        throw HostMessage{prefix + " must be at most " + std::to_string(most)};
    return static_cast<long long>(t);
}

namespace {

// Cells of conditions and lists may nest; deeper nesting than this is refused
// instead of recursing without bound.
constexpr int kMaxConditionNesting = 256;

}  // namespace

std::string list_argument_text(const qvArray* a, std::string (*otherwise)(const qvArray*),
                               int depth) {
    // Anything that is not a cell, null included, is delegated to otherwise.
    if (a == nullptr || !qvIsCell(a)) return otherwise(a);
    if (depth >= kMaxConditionNesting) throw HostMessage{"cells are nested too deeply"};
    const auto element_text = [](const qvArray* e) {
        bool ok = false;
        // The conversion flag is ignored, so an element that fails to convert still contributes
        // whatever text it returns.
        return sym_argument_to_text(e, ok);
    };
    std::string text = "{";
    const std::size_t count = qvGetNumberOfElements(a);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        const qvArray* e = qvGetCellRO(a, i);
        // Nested cells recurse one level deeper, so {a, {b, c}} keeps its braces.
        text += e != nullptr && qvIsCell(e) ? list_argument_text(e, otherwise, depth + 1) : element_text(e);
    }
    text += "}";
    return text;
}

std::vector<std::string> condition_texts(const qvArray* a, int depth) {
    std::vector<std::string> out;
    if (a == nullptr) return out;
    if (qvIsCell(a)) {
        if (depth >= kMaxConditionNesting)
            throw HostMessage{"dsolve: conditions are nested too deeply"};
        const std::size_t count = qvGetNumberOfElements(a);
        for (std::size_t i = 0; i < count; ++i) {
            // Nested cells are flattened into one list, keeping element order.
            std::vector<std::string> inner = condition_texts(qvGetCellRO(a, i), depth + 1);
            out.insert(out.end(), inner.begin(), inner.end());
        }
        return out;
    }
    bool ok = false;
    const std::string text = sym_argument_to_text(a, ok);
    // An element that does not convert contributes nothing instead of failing the call.
    if (!ok) return out;
    std::string compact;
    // All spaces are removed, so "y(0) == 1" becomes "y(0)==1" before the replacement below.
    for (char c : text)
        if (c != ' ') compact += c;
    // "==" becomes "=", the search resuming one character after each replacement.
    for (std::size_t pos = compact.find("=="); pos != std::string::npos;
         pos = compact.find("==", pos + 1))
        compact.replace(pos, 2, "=");
    // An element that is empty after compaction is dropped.
    if (!compact.empty()) out.push_back(compact);
    return out;
}

}  // namespace tovalix::host
