// Standard bases under local orders (a monomial of lower total degree is the
// greater one), the leading monomials of which describe the local algebra at
// the origin: Mora's tangent cone algorithm with his normal form by ecart
// (Greuel and Pfister, A Singular Introduction to Commutative Algebra, 1.6-1.7).
#pragma once

#include <vector>

#include "poly/poly.h"

namespace tovalix {

// p with the order kind `order_kind` (block 0): the same terms, another
// leading term.
Poly<Rational> change_order(const Poly<Rational>& p, int order_kind);

// Mora's weak normal form of f by G under f's order kind (NegDegLex, the local
// degree order): h with u*f - h in the ideal of G for a unit u of the local
// ring (u(0) != 0), and h zero or with a leading monomial that no leading
// monomial of G divides.  Among the divisors the least ecart (degree minus the
// degree of the leading term) reduces, and an intermediate h of smaller ecart
// joins the divisors, which makes the reduction terminate; only the leading
// term is reduced (the tail may need infinitely many steps).  The remainder
// carries f's variables and order.  Errors: 102 for different variable
// lists, 100 for an order other than the local one, 304 at the deadline, 300
// when a reduction passes 10^6 steps.
Poly<Rational> local_normal_form(const Poly<Rational>& f, const std::vector<Poly<Rational>>& G);

// A standard basis of the generators' ideal in the local ring under
// `order_kind` (NegDegLex): every S-polynomial has weak normal form zero.  The
// elements are monic under that order, none has a leading monomial dividing
// another's, in the order found (the generators first).  An empty or all-zero
// list gives an empty list.  Errors as local_normal_form; 302 when
// TOVALIX_MAX_GROEBNER_PAIRS pairs do not finish the completion.
std::vector<Poly<Rational>> standard_basis_local(const std::vector<Poly<Rational>>& generators, int order_kind);

}  // namespace tovalix
