// Tor_i(R/I, R/J) and Ext^i(R/I, R) as subquotients of free modules, read off
// the minimal free resolution F of R/I, and the dimensions of their graded
// pieces when I (and J) are homogeneous.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "algebra/resolutions/free_resolution.h"

namespace tovalix {

// The span of `generators` modulo the span of `relations`, both in R^rank,
// R in `variables`.  Relations and generators are nonzero, and no generator
// lies in the span of the relations and the generators kept before it.  When
// `graded`, every generator and relation is homogeneous for the grading in
// which basis vector k of R^rank has degree degrees[k].
template <typename T>
struct ModulePresentation {
    uint64_t rank = 0;
    std::vector<SparseColumn<T>> generators;
    std::vector<SparseColumn<T>> relations;
    std::vector<std::string> variables;
    bool graded = false;
    std::vector<int64_t> degrees;
};

// Tor_i(R/I, R/J) = ker(d_i ⊗ R/J) / im(d_(i+1) ⊗ R/J) in F_i ⊗ R/J: the
// kernel is that of [d_i mod J | J·units of F_(i-1)] projected to F_i (zero
// columns kept, so the coordinates stay those of F_i); the relations are the
// columns of d_(i+1) mod J and J·units of F_i.  I and J share their ring
// (variables joined by name); over GF(p) both carry one prime (Error 102).
// The unit ideal I gives the zero module.  Graded when I and J are
// homogeneous.
template <typename T>
ModulePresentation<T> tor_module(const std::vector<Poly<T>>& I, const std::vector<Poly<T>>& J, uint64_t i);

// Ext^i(R/I, R) = ker(d_(i+1)^T) / im(d_i^T) in F_i^*, basis vector k of
// degree -(shift of generator k of F_i).  Graded when I is homogeneous.
template <typename T>
ModulePresentation<T> ext_module(const std::vector<Poly<T>>& I, uint64_t i);

// The Hilbert series sum_d dim_K M_d t^d of a graded module, written as
// t^lowest · N(t) / (1-t)^n with N(0) != 0 (N empty for the zero module).
struct GradedHilbertSeries {
    int64_t lowest = 0;
    std::vector<mpz_class> numerator;
    std::size_t n = 0;
};

// The Hilbert series of the presented module: that of F/L minus that of F/N
// (N the span of generators and relations, L of the relations), each read off
// the leading monomials of a module Groebner basis, component by component
// (Bigatti's numerator for each).  Error 100 when the presentation is not
// graded (inhomogeneous input).
template <typename T>
GradedHilbertSeries module_hilbert_series(const ModulePresentation<T>& m);

// dim_K M_d for every degree d from `first` on, when M has finite length:
// the Laurent polynomial N(t)/(1-t)^n, its lowest degree in `first`.
// Nothing when M is infinite-dimensional.
struct GradedDimensions {
    int64_t first = 0;
    std::vector<mpz_class> dims;
};
std::optional<GradedDimensions> finite_graded_dimensions(const GradedHilbertSeries& h);

// dim_K M_d, exact, also for modules of infinite length.
mpz_class hilbert_function_value(const GradedHilbertSeries& h, int64_t d);

extern template ModulePresentation<Rational> tor_module<Rational>(const std::vector<Poly<Rational>>&,
                                                                  const std::vector<Poly<Rational>>&, uint64_t);
extern template ModulePresentation<ModularIntRT> tor_module<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&,
                                                                          const std::vector<Poly<ModularIntRT>>&,
                                                                          uint64_t);
extern template ModulePresentation<Rational> ext_module<Rational>(const std::vector<Poly<Rational>>&, uint64_t);
extern template ModulePresentation<ModularIntRT> ext_module<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&,
                                                                          uint64_t);
extern template GradedHilbertSeries module_hilbert_series<Rational>(const ModulePresentation<Rational>&);
extern template GradedHilbertSeries module_hilbert_series<ModularIntRT>(const ModulePresentation<ModularIntRT>&);

}  // namespace tovalix
