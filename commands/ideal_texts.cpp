// The ideal commands over the rationals: membership, dimension, Hilbert
// series, minimal generators, quotient, saturation, intersection, degree,
// codimension, tangent cone and singular locus.  An ideal arrives as
// 'g1, g2', one expression or a vector [g1, g2]; a polynomial f in any
// variables, joined to the ideal's by name.  The zero ideal prints as [0],
// so that no answer reads as the empty list of a failure.
#include <string>
#include <vector>

#include "algebra/ideals/decomposition.h"
#include "algebra/ideals/dimension.h"
#include "algebra/ideals/elimination.h"
#include "algebra/ideals/geometry.h"
#include "algebra/ideals/hilbert.h"
#include "algebra/ideals/ideal_ring.h"
#include "algebra/ideals/quotient.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "commands/core_texts.h"
#include "commands/polynomial_arguments.h"
#include "engine/engine.h"

namespace tovalix::core {

namespace {

constexpr const char* kOrderNote = "the commands choose their monomial order themselves";

Ideal read_ideal(const std::string& text) { return read_generators(text, nullptr, kOrderNote); }

// Exactly one polynomial (a number counts), any variables.
Poly<Rational> read_one_polynomial(const std::string& text) {
    const std::vector<Poly<Rational>> list = read_polynomial_list(EngineGroup::core, text);
    if (list.size() != 1) throw Error(ErrorCode::kInvalidArgument, "'" + text + "' is not one polynomial");
    return list.front();
}

std::size_t variable_count(const Ideal& I) { return ideal_variables({&I}).size(); }

std::string ideal_text(const Ideal& I) {
    if (I.empty()) return "[0]";
    return polynomial_list_text(I);
}

// "[[g1; g2], [h1]]": one polynomial list per ideal.
std::string ideal_list_text(const std::vector<Ideal>& list) {
    std::string out = "[";
    for (std::size_t k = 0; k < list.size(); ++k) out += (k ? ", " : "") + ideal_text(list[k]);
    return out + "]";
}

std::string truth_digit(bool b) { return b ? "1" : "0"; }

// A zero coefficient in a printed list, "0, ", with the host's copy of it.
constexpr std::size_t kBytesPerPrintedZero = 2 * 3;

}  // namespace

std::string ideal_membership_text(const std::string& f, const std::string& ideal) {
    const Poly<Rational> p = read_one_polynomial(f);
    const Ideal I = read_ideal(ideal);
    const Ideal F = {p};
    const std::vector<std::string> vars = ideal_variables({&I, &F});
    return truth_digit(ideal_contains(ideal_basis(ideal_over(I, vars, DegRevLex)), ideal_over(F, vars, DegRevLex)));
}

std::string ideal_dimension_text(const std::string& ideal) {
    const Ideal I = read_ideal(ideal);
    const Ideal G = ideal_basis(I);
    if (contains_unit(G)) return "-1";  // the empty variety, as other systems answer
    return std::to_string(ideal_dimension(G, variable_count(I)));
}

std::string ideal_zero_dimensional_text(const std::string& ideal) {
    return truth_digit(is_zero_dimensional(ideal_basis(read_ideal(ideal))));
}

std::string ideal_hilbert_series_text(const std::string& ideal) {
    const Ideal I = read_ideal(ideal);
    const std::vector<uint64_t> h = hilbert_series_coefficients(I, variable_count(I), 20);
    std::string out = "[";
    for (std::size_t k = 0; k < h.size(); ++k) out += (k ? ", " : "") + std::to_string(h[k]);
    return out + "]";
}

std::string ideal_minimal_generators_text(const std::string& ideal) {
    return ideal_text(minimal_generators(read_ideal(ideal)));
}

std::string ideal_quotient_text(const std::string& ideal, const std::string& f) {
    return ideal_text(ideal_quotient(read_ideal(ideal), read_one_polynomial(f)));
}

std::string ideal_saturation_text(const std::string& ideal, const std::string& f) {
    return ideal_text(ideal_saturation(read_ideal(ideal), read_one_polynomial(f)));
}

std::string ideal_intersection_text(const std::string& first, const std::string& second) {
    return ideal_text(ideal_intersection(read_ideal(first), read_ideal(second)));
}

std::string hilbert_rational_text(const std::string& ideal) {
    const Ideal I = read_ideal(ideal);
    const RationalHilbertSeries s = hilbert_series_rational(I, variable_count(I));
    // Every coefficient up to the numerator's degree is printed, zeros too:
    // the text, not the computation, is as long as the largest generator
    // degree, so it is weighed before it is written.
    const uint64_t degree = s.numerator.empty() ? 0 : s.numerator.back().first;
    const std::size_t length = memory_product(degree + 1, kBytesPerPrintedZero / 2) +
                               memory_product(s.numerator.size(), 24) + 32;
    require_memory(memory_product(length, 2), "the Hilbert series numerator's text");
    std::string out;
    out.reserve(length);  // no doubling on the way
    out += "[";
    if (s.numerator.empty()) out += "0";
    std::size_t next = 0;
    for (uint64_t k = 0; !s.numerator.empty() && k <= degree; ++k) {
        if ((k & 0xffff) == 0) check_wall_clock_limit(0x10000);
        if (k) out += ", ";
        if (s.numerator[next].first == k) {
            out += std::to_string(s.numerator[next++].second);
        } else {
            out += '0';
        }
    }
    out += "] / (1-t)^" + std::to_string(s.denominator_exponent);
    return out;
}

std::string ideal_degree_text(const std::string& ideal) {
    const Ideal I = read_ideal(ideal);
    return std::to_string(ideal_degree(I, variable_count(I)));
}

std::string ideal_codimension_text(const std::string& ideal) {
    const Ideal I = read_ideal(ideal);
    if (contains_unit(ideal_basis(I)))
        throw Error(ErrorCode::kInvalidArgument, "the unit ideal has no codimension (its variety is empty)");
    return std::to_string(ideal_codimension(I, variable_count(I)));
}

std::string tangent_cone_text(const std::string& ideal) { return ideal_text(tangent_cone(read_ideal(ideal))); }

std::string singular_locus_text(const std::string& ideal) {
    const Ideal I = read_ideal(ideal);
    return ideal_text(singular_locus(I, variable_count(I)));
}

std::string radical_text(const std::string& ideal) { return ideal_text(ideal_radical(read_ideal(ideal))); }

std::string minimal_primes_text(const std::string& ideal) {
    return ideal_list_text(minimal_primes(read_ideal(ideal)));
}

std::string associated_primes_text(const std::string& ideal) {
    return ideal_list_text(associated_primes(read_ideal(ideal)));
}

std::string primary_decomposition_text(const std::string& ideal) {
    std::vector<Ideal> primaries;
    for (PrimaryComponent& c : primary_decomposition(read_ideal(ideal))) primaries.push_back(std::move(c.primary));
    return ideal_list_text(primaries);
}

std::string equidimensional_text(const std::string& ideal) {
    return ideal_list_text(equidimensional_decomposition(read_ideal(ideal)));
}

}  // namespace tovalix::core
