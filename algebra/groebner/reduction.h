// Reduction of polynomials by lists of divisors, over the rationals, over
// prime fields (ModularIntRT, every coefficient carrying its modulus) and over
// number fields (NumberFieldElement, every coefficient carrying its field): single
// steps, normal forms, S-polynomials, the basis test, interreduction and ideal
// membership.  All polynomials of one call share one variable list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numberfield/number_field_element.h"
#include "poly/poly.h"

namespace tovalix {

// Exponent-wise maximum over the longer of the two lengths.
Monomial monomial_lcm(const Monomial& a, const Monomial& b);

template <typename T>
struct ReductionStep {
    bool reduced = false;  // a term was eliminated
    Poly<T> poly;          // the reduced polynomial, or a copy of the input
};

// One elimination: the first divisor (in list order, leaving out `skip`, zero
// divisors and divisors of too high a degree) whose leading monomial divides
// some term of f eliminates the lex-smallest such term.
template <typename T>
ReductionStep<T> reduce_step(const Poly<T>& f, const std::vector<Poly<T>>& divisors, uint64_t skip);

// At most TOVALIX_MAX_REDUCTION_STEPS single eliminations; `stopped` (when
// given) tells whether the cap cut the reduction short.
template <typename T>
Poly<T> reduce_to_normal_form(const Poly<T>& f, const std::vector<Poly<T>>& G, bool* stopped = nullptr);

// The fully reduced normal form (no term divisible by a leading monomial of
// G), run to completion under the thread's deadline.  This is the normal form
// that decides mathematics: membership, containment, basis checks.
template <typename T>
Poly<T> normal_form(const Poly<T>& f, const std::vector<Poly<T>>& G);

// normal_form modulo one fixed list G for many polynomials: G is brought to
// the engines' working form once instead of at every call (Rational and
// ModularIntRT).  The polynomials reduced must share G's variable list.
template <typename T>
class NormalFormReducer {
public:
    explicit NormalFormReducer(const std::vector<Poly<T>>& G);
    ~NormalFormReducer();
    NormalFormReducer(const NormalFormReducer&) = delete;
    NormalFormReducer& operator=(const NormalFormReducer&) = delete;

    // The same value as normal_form(f, G).
    Poly<T> operator()(const Poly<T>& f) const;

private:
    struct State;
    State* state_;
};

template <typename T>
Poly<T> s_polynomial(const Poly<T>& f, const Poly<T>& g);

// Whether every S-polynomial of G reduces to zero modulo G (uncapped).
template <typename T>
bool is_groebner_basis(const std::vector<Poly<T>>& G);

// The stored form of a basis: zero elements dropped, every element monic and
// reduced by the others, elements sharing a leading monomial kept once, the
// greatest leading monomial under lex first.  G's elements are made monic in
// place.  Runs to completion.
template <typename T>
std::vector<Poly<T>> interreduce(std::vector<Poly<T>>& G);

// Whether f lies in the ideal of G, G a Groebner basis (uncapped).
template <typename T>
bool ideal_membership(const Poly<T>& f, const std::vector<Poly<T>>& G);

struct GroebnerVerification {
    bool ok = true;
    uint64_t first = 0;
    uint64_t second = 0;
    Poly<Rational> remainder;  // zero over "x" until a pair fails
    std::string message;
};

// The first S-pair of G whose remainder is not zero, if any.
GroebnerVerification groebner_verification_report(const std::vector<Poly<Rational>>& G);

extern template ReductionStep<Rational> reduce_step<Rational>(const Poly<Rational>&, const std::vector<Poly<Rational>>&,
                                                              uint64_t);
extern template Poly<Rational> reduce_to_normal_form<Rational>(const Poly<Rational>&,
                                                               const std::vector<Poly<Rational>>&, bool*);
extern template Poly<Rational> normal_form<Rational>(const Poly<Rational>&, const std::vector<Poly<Rational>>&);
extern template Poly<ModularIntRT> normal_form<ModularIntRT>(const Poly<ModularIntRT>&,
                                                             const std::vector<Poly<ModularIntRT>>&);
extern template class NormalFormReducer<Rational>;
extern template class NormalFormReducer<ModularIntRT>;
extern template Poly<Rational> s_polynomial<Rational>(const Poly<Rational>&, const Poly<Rational>&);
extern template bool is_groebner_basis<Rational>(const std::vector<Poly<Rational>>&);
extern template std::vector<Poly<Rational>> interreduce<Rational>(std::vector<Poly<Rational>>&);
extern template bool ideal_membership<Rational>(const Poly<Rational>&, const std::vector<Poly<Rational>>&);

extern template ReductionStep<ModularIntRT> reduce_step<ModularIntRT>(const Poly<ModularIntRT>&,
                                                                      const std::vector<Poly<ModularIntRT>>&, uint64_t);
extern template Poly<ModularIntRT> reduce_to_normal_form<ModularIntRT>(const Poly<ModularIntRT>&,
                                                                       const std::vector<Poly<ModularIntRT>>&, bool*);
extern template Poly<ModularIntRT> s_polynomial<ModularIntRT>(const Poly<ModularIntRT>&, const Poly<ModularIntRT>&);
extern template bool is_groebner_basis<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&);
extern template std::vector<Poly<ModularIntRT>> interreduce<ModularIntRT>(std::vector<Poly<ModularIntRT>>&);
extern template bool ideal_membership<ModularIntRT>(const Poly<ModularIntRT>&, const std::vector<Poly<ModularIntRT>>&);

extern template ReductionStep<NumberFieldElement> reduce_step<NumberFieldElement>(
    const Poly<NumberFieldElement>&, const std::vector<Poly<NumberFieldElement>>&, uint64_t);
extern template Poly<NumberFieldElement> reduce_to_normal_form<NumberFieldElement>(
    const Poly<NumberFieldElement>&, const std::vector<Poly<NumberFieldElement>>&, bool*);
extern template Poly<NumberFieldElement> normal_form<NumberFieldElement>(const Poly<NumberFieldElement>&,
                                                                         const std::vector<Poly<NumberFieldElement>>&);
extern template Poly<NumberFieldElement> s_polynomial<NumberFieldElement>(const Poly<NumberFieldElement>&,
                                                                          const Poly<NumberFieldElement>&);
extern template bool is_groebner_basis<NumberFieldElement>(const std::vector<Poly<NumberFieldElement>>&);
extern template std::vector<Poly<NumberFieldElement>> interreduce<NumberFieldElement>(
    std::vector<Poly<NumberFieldElement>>&);
extern template bool ideal_membership<NumberFieldElement>(const Poly<NumberFieldElement>&,
                                                          const std::vector<Poly<NumberFieldElement>>&);

}  // namespace tovalix
