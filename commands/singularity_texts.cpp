// The singularity and plane-curve commands: Milnor and Tjurina numbers,
// spectra, the genus and the blow-ups of plane curves, and the cohomology
// counts of line bundles, plane curves and hypersurfaces.  A polynomial is
// read by the geometry group's engine over its own symbols; a text that is no
// polynomial, or a polynomial in the wrong number of variables, is an error
// that names it, never an answer.
#include <string>
#include <vector>

#include <gmpxx.h>

#include "algebra/singularities/milnor.h"
#include "algebra/singularities/normalization.h"
#include "algebra/singularities/plane_curves.h"
#include "algebra/singularities/sheaf_cohomology.h"
#include "algebra/singularities/spectrum.h"
#include "base/error.h"
#include "commands/core_texts.h"
#include "commands/polynomial_arguments.h"

namespace tovalix::core {

namespace {

// A non-constant polynomial with rational coefficients.
Poly<Rational> read_polynomial(const std::string& text) {
    const auto p = parse_single_polynomial(text);
    if (!p) {
        throw Error(ErrorCode::kInvalidArgument,
                    "'" + text + "' is not a non-constant polynomial with rational coefficients");
    }
    return *p;
}

Poly<Rational> read_plane_curve(const std::string& text) {
    Poly<Rational> p = read_polynomial(text);
    if (p.variables.size() != 2) {
        throw Error(ErrorCode::kInvalidArgument, "a plane curve has exactly 2 variables, this polynomial has " +
                                                     std::to_string(p.variables.size()));
    }
    return p;
}

std::string count_list_text(const std::vector<mpz_class>& values) {
    std::string out = "[";
    for (std::size_t k = 0; k < values.size(); ++k) out += (k ? ", " : "") + values[k].get_str();
    return out + "]";
}

}  // namespace

std::string milnor_number_text(const std::string& f) { return std::to_string(milnor_number(read_polynomial(f))); }

std::string tjurina_number_text(const std::string& f) {
    return std::to_string(tjurina_number(read_polynomial(f)));
}

std::string singularity_spectrum_text(const std::string& f) {
    const std::vector<Rational> s = singularity_spectrum(read_polynomial(f));
    std::string out = "[";
    for (std::size_t k = 0; k < s.size(); ++k) out += (k ? ", " : "") + s[k].to_string();
    return out + "]";
}

std::string plane_curve_genus_text(const std::string& f) {
    return std::to_string(plane_curve_genus(read_plane_curve(f)));
}

std::string resolve_singularity_text(const std::string& f) {
    const Poly<Rational> p = read_plane_curve(f);
    const std::vector<uint32_t> mults = blow_up_multiplicities(p, Rational(0), Rational(0));
    std::string out = "blowups=" + std::to_string(mults.size()) + " mults=[";
    for (std::size_t k = 0; k < mults.size(); ++k) out += (k ? "," : "") + std::to_string(mults[k]);
    return out + "]";
}

std::string normalization_text(const std::string& f) {
    const Poly<Rational> p = read_polynomial(f);
    // Normalization is defined for reduced rings; the reduction of a ring
    // with a nilpotent is another ring, not an answer about this one.
    if (const auto r = hypersurface_repeated_factor(p))
        throw Error(ErrorCode::kDomainError,
                    "the ring is not reduced: the factor " + polynomial_text(*r) + " is repeated");
    const NormalizationResult n = normalization({p});
    if (n.fractions.empty()) return "normal";
    std::string out = std::to_string(n.fractions.size()) + ":";
    for (const auto& [num, den] : n.fractions) out += " (" + polynomial_text(num) + ")/(" + polynomial_text(den) + ")";
    return out;
}

std::string line_bundle_cohomology_text(const std::string& n, const std::string& d) {
    mpz_class nn, dd;
    if (nn.set_str(n, 10) != 0 || nn < 0 || !nn.fits_ulong_p())
        throw Error(ErrorCode::kInvalidArgument, "n must be a non-negative integer, not '" + n + "'");
    if (dd.set_str(d, 10) != 0) throw Error(ErrorCode::kInvalidArgument, "d must be an integer, not '" + d + "'");
    return count_list_text(line_bundle_cohomology(nn.get_ui(), dd));
}

std::string curve_cohomology_text(const std::string& f) {
    // an affine curve in two variables or a projective one by a ternary form
    return count_list_text(curve_cohomology(read_polynomial(f)));
}

std::string hypersurface_cohomology_text(const std::string& f) {
    return count_list_text(hypersurface_cohomology(read_polynomial(f)));
}

}  // namespace tovalix::core
