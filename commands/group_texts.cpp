// The classical group order and Lie-algebra commands.
#include "commands/group_texts.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/text_trim.h"
#include "commands/core_texts.h"
#include "commands/integer_arguments.h"
#include "groups/classical_orders.h"
#include "groups/lie_weights.h"
#include "groups/root_systems.h"

namespace tovalix::core {

namespace {

// Upper bound for the dimension and field-size reads. Because the lowest bound passed is 0 or 2,
// the value returned by read_integer_argument is never negative, so casting it to uint64 keeps it
// exact.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// `what` only names the argument in the error text. A negative n is refused as "<what> must be at
// least 0".
std::uint64_t read_dimension(const std::string& text, const char* what) {
    return static_cast<std::uint64_t>(read_integer_argument(text, what, 0, kLargest));
}

// Only q >= 2 is checked here; nothing in this function tests for a prime power.
std::uint64_t read_field_size(const std::string& text) {
    return static_cast<std::uint64_t>(read_integer_argument(text, "q", 2, kLargest));
}

// The type is trimmed of blanks before lookup. An unrecognised type throws Error 100 with the
// caller's message as its whole text.
LieType read_type_or(const std::string& text, const char* unknown) {
    const std::optional<LieType> type = read_lie_type(trim_blanks(text));
    if (!type) throw Error(ErrorCode::kInvalidArgument, unknown);
    return *type;
}

// The labels as the Lie services take them; a refusal is an Error with the
// service's own text.
std::vector<long long> read_labels(const std::string& type, const std::string& text) {
    // Pieces that are not decimal integers are refused here, before lie_labels_problem checks the
    // label count and signs against the type.
    const std::vector<std::int64_t> values = read_int64_list(text);
    std::vector<long long> labels(values.begin(), values.end());
    // An empty problem string means the labels are accepted; any other text becomes the Error
    // message unchanged.
    if (std::string problem = lie_labels_problem(trim_blanks(type), labels); !problem.empty())
        throw Error(ErrorCode::kInvalidArgument, problem);
    return labels;
}

}  // namespace

// The dimension is read before q, so when both are bad the dimension error is the one reported.
// Its name in messages is "m" for Sp and "n" otherwise.
std::string group_order(const std::string& type, const std::string& a, const std::string& b) {
    const std::uint64_t n = read_dimension(a, type == "Sp" ? "m" : "n");
    const std::uint64_t q = read_field_size(b);
    if (type == "Sp") return symplectic_order(n, q).get_str();
    if (type == "O") return orthogonal_order(n, q).get_str();
    if (type == "GL") return general_linear_order(n, q).get_str();
    if (type == "SL") return special_linear_order(n, q).get_str();
    // Any type text other than Sp, O, GL and SL ends up here.
    return unitary_order(n, q).get_str();
}

// Each wrapper fixes the type text that group_order dispatches on.
std::string sp_order(const std::string& m, const std::string& q) { return group_order("Sp", m, q); }
std::string orthogonal_order_text(const std::string& n, const std::string& q) { return group_order("O", n, q); }
std::string unitary_order_text(const std::string& n, const std::string& q) { return group_order("U", n, q); }
std::string gl_order_text(const std::string& n, const std::string& q) { return group_order("GL", n, q); }
std::string sl_order_text(const std::string& n, const std::string& q) { return group_order("SL", n, q); }

std::string weyl_group_order_text(const std::string& type) {
    return weyl_group_order(read_type_or(type, group_messages::kUnknownCoxeterType)).get_str();
}

std::string lie_root_system_text(const std::string& type) {
    return std::to_string(lie_root_count(read_type_or(type, group_messages::kUnknownLieType)));
}

std::string lie_representation_dimension_text(const std::string& type, const std::string& labels) {
    const std::vector<long long> values = read_labels(type, labels);
    // The type is trimmed again because read_labels returns only the labels, not the trimmed type.
    return lie_representation_dimension(trim_blanks(type), values);
}

std::string lie_weight_multiplicities_text(const std::string& type, const std::string& labels) {
    const std::vector<long long> values = read_labels(type, labels);
    const LieWeightMultiplicitiesResult r = lie_weight_multiplicities(trim_blanks(type), values);
    // For dimension 3 with weights [1,0] and [-1,1], each of multiplicity 1, the text is "{dim=3,
    // weights=[[1,0]x1, [-1,1]x1]}".
    std::string out = "{dim=" + std::to_string(r.dimension) + ", weights=[";
    for (std::size_t k = 0; k < r.weights.size(); ++k) {
        if (k) out += ", ";
        out += "[";
        for (std::size_t i = 0; i < r.weights[k].size(); ++i) {
            if (i) out += ",";
            out += std::to_string(r.weights[k][i]);
        }
        // multiplicities is indexed in step with weights, one entry per weight.
        out += "]x" + std::to_string(r.multiplicities[k]);
    }
    return out + "]}";
}

}  // namespace tovalix::core
