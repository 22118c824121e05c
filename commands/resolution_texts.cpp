// The homological commands over the rationals: Hilbert polynomial and
// multiplicity, the minimal free resolution of R/I with its invariants, and
// Koszul homology, Tor and Ext.  An ideal arrives as 'g1, g2', one expression or a vector
// [g1, g2]; its ring is that of the variables its generators name.
#include <limits>
#include <string>
#include <vector>

#include "algebra/ideals/hilbert_polynomial.h"
#include "algebra/ideals/ideal_ring.h"
#include "algebra/resolutions/free_resolution.h"
#include "algebra/resolutions/koszul.h"
#include "algebra/resolutions/tor_ext.h"
#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/integer_arguments.h"
#include "commands/polynomial_arguments.h"
#include "expr/text/infix_printer.h"
#include "simplify/poly_to_expr.h"

namespace tovalix::core {

namespace {

Ideal read_homological_ideal(const std::string& text) {
    return read_generators(text, nullptr, "the commands choose their monomial order themselves");
}

std::string polynomial_text(const Poly<Rational>& p) {
    return expr_to_string(polynomial_to_expr(core_context(), p));
}

// The homological index: an exact integer, 0 or more.
uint64_t homological_index(const std::string& text) {
    return static_cast<uint64_t>(read_integer_argument(text, "i", 0, std::numeric_limits<std::int64_t>::max()));
}

// "{ rank=r, generators=g, relations=s }": the free module the subquotient
// lives in and the numbers of its generating and relation vectors.
std::string presentation_text(const ModulePresentation<Rational>& m) {
    return "{ rank=" + std::to_string(m.rank) + ", generators=" + std::to_string(m.generators.size()) +
           ", relations=" + std::to_string(m.relations.size()) + " }";
}

}  // namespace

std::string hilbert_polynomial_text(const std::string& ideal) {
    return polynomial_text(hilbert_polynomial(read_homological_ideal(ideal)));
}

std::string ideal_multiplicity_text(const std::string& ideal) {
    return ideal_multiplicity(read_homological_ideal(ideal)).get_str();
}

std::string betti_text(const std::string& ideal) {
    const std::vector<std::vector<int64_t>> b = graded_betti_degrees(read_homological_ideal(ideal));
    std::string out = "[";
    for (std::size_t i = 0; i < b.size(); ++i) {
        out += (i ? "; " : "") + std::to_string(i) + ":";
        for (std::size_t k = 0; k < b[i].size(); ++k) out += (k ? ", " : " ") + std::to_string(b[i][k]);
    }
    return out + "]";
}

std::string projective_dimension_text(const std::string& ideal) {
    return std::to_string(projective_dimension(read_homological_ideal(ideal)));
}

std::string regularity_text(const std::string& ideal) {
    return std::to_string(castelnuovo_mumford_regularity(read_homological_ideal(ideal)));
}

std::string depth_text(const std::string& ideal) {
    const Ideal I = read_homological_ideal(ideal);
    return std::to_string(quotient_depth(I, ideal_variables({&I}).size()));
}

// "[F0: 3 gen; F1: 2 gen]": the generators of I, then of each syzygy module.
std::string resolution_text(const std::string& ideal) {
    const FreeResolution<Rational> r = minimal_free_resolution(read_homological_ideal(ideal));
    if (r.zero_module) throw Error(ErrorCode::kInvalidArgument, "the unit ideal: R/I is the zero module");
    std::string out = "[";
    for (std::size_t k = 0; k < r.maps.size(); ++k) {
        out += (k ? "; F" : "F") + std::to_string(k) + ": " + std::to_string(r.maps[k].size()) + " gen";
    }
    return out + "]";
}

// "[dim H_0, dim H_1, ...]" of the Koszul complex on the generators as given.
std::string koszul_text(const std::string& ideal) {
    const std::vector<uint64_t> h = koszul_homology(read_homological_ideal(ideal));
    std::string out = "[";
    for (std::size_t i = 0; i < h.size(); ++i) out += (i ? ", " : "") + std::to_string(h[i]);
    return out + "]";
}

std::string ext_text(const std::string& ideal, const std::string& i) {
    const uint64_t index = homological_index(i);
    return presentation_text(ext_module(read_homological_ideal(ideal), index));
}

std::string tor_text(const std::string& ideal_i, const std::string& ideal_j, const std::string& i) {
    const uint64_t index = homological_index(i);
    return presentation_text(tor_module(read_homological_ideal(ideal_i), read_homological_ideal(ideal_j), index));
}

}  // namespace tovalix::core
