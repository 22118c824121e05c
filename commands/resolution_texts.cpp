// The homological commands over the rationals: Hilbert polynomial and
// multiplicity.  An ideal arrives as 'g1, g2', one expression or a vector
// [g1, g2]; its ring is that of the variables its generators name.
#include <string>
#include <vector>

#include "algebra/ideals/hilbert_polynomial.h"
#include "algebra/ideals/ideal_ring.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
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

}  // namespace

std::string hilbert_polynomial_text(const std::string& ideal) {
    return polynomial_text(hilbert_polynomial(read_homological_ideal(ideal)));
}

std::string ideal_multiplicity_text(const std::string& ideal) {
    return ideal_multiplicity(read_homological_ideal(ideal)).get_str();
}

}  // namespace tovalix::core
