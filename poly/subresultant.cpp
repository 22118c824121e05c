// Subresultant pseudo-remainder sequences (Collins, Brown and Traub).
#include "poly/subresultant.h"

#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"

namespace tovalix {

// A is the operand of higher total degree and B the other. Each pass appends B's scaled
// pseudo-remainder of A, then shifts the pair down, so polynomials ends with the last nonzero
// remainder.
SubresultantChain subresultant_chain(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (a.variables.size() != 1 || b.variables.size() != 1) {
        throw Error(ErrorCode::kUnsupported, "subresultant chain requires univariate polynomials");
    }
    SubresultantChain chain;
    Poly<Rational> A = a, B = b;
    if (total_degree(B) > total_degree(A)) std::swap(A, B);
    chain.polynomials.push_back(A);
    // With B zero the chain is A alone and leading_coefficients stays empty.
    if (B.terms.empty()) return chain;
    chain.polynomials.push_back(B);
    Rational g(1);
    while (!B.terms.empty()) {
        Poly<Rational> R = pseudo_remainder(A, B);
        if (R.terms.empty()) break;
        // Each remainder is below B in degree, so delta is at least 1 after the first pass. It is
        // 0 only when the operands start with equal degrees.
        const uint32_t delta = total_degree(A) - total_degree(B);
        const Rational c = leading_coefficient(A);
        // Dividing by c*g keeps the remainders' coefficients from growing
        // exponentially while they stay multiples of Euclid's remainders.
        R = divide_by_constant(R, c * g);
        // g becomes c^delta / g^(delta-1): with c = 3, g = 5 and delta = 2 it is 9/5; delta 0
        // leaves g unchanged.
        if (delta > 0) {
            Rational num(1), den(1);
            for (uint32_t i = 0; i < delta; ++i) num *= c;
            for (uint32_t i = 0; i + 1 < delta; ++i) den *= g;
            g = num / den;
        }
        chain.leading_coefficients.push_back(leading_coefficient(R));
        chain.polynomials.push_back(R);
        A = std::move(B);
        B = std::move(R);
    }
    return chain;
}

Poly<Rational> univariate_gcd_subresultant(const Poly<Rational>& a, const Poly<Rational>& b) {
    const SubresultantChain chain = subresultant_chain(a, b);
    // Only the first entry can be zero, so the scan yields the last remainder (content removed,
    // made monic) unless that is the only entry.
    for (auto it = chain.polynomials.rbegin(); it != chain.polynomials.rend(); ++it) {
        if (it->terms.empty()) continue;
        return make_monic(primitive_part(*it));
    }
    return Poly<Rational>(Rational(0), a.variables);
}

}  // namespace tovalix
