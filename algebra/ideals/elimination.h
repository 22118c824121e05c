// Elimination of variables and the operations built on it: the intersection
// of ideals, membership in the radical (Rabinowitsch), and the product.
#pragma once

#include <string>
#include <vector>

#include "algebra/ideals/ideal_ring.h"

namespace tovalix {

// Generators of I ∩ Q[remaining variables]: a basis in the elimination order
// of the named variables, its elements free of them (over I's variable list, the
// named ones with exponent 0).  Names no generator uses change nothing.  The
// zero ideal gives the empty list.
Ideal eliminate_variables(const Ideal& I, const std::vector<std::string>& names);

// The reduced basis (degrevlex) of I ∩ J over the variables of both, joined by
// name: the t-free part of t·I + (1 - t)·J, t a name neither uses.  The empty
// list is the zero ideal, so I ∩ 0 = 0.
Ideal ideal_intersection(const Ideal& I, const Ideal& J);

// The intersection of all the ideals of the list (the unit ideal for none).
Ideal ideal_intersection_all(const std::vector<Ideal>& ideals);

// The reduced basis (degrevlex) of the product I·J.
Ideal ideal_product(const Ideal& I, const Ideal& J);

// Whether f lies in the radical of I: 1 ∈ I + (1 - t·f) for a fresh t, f and
// I joined by name.  The zero ideal's radical holds only 0.
bool radical_membership(const Poly<Rational>& f, const Ideal& I);

// A zero-dimensional ideal in shape position for its first variable x_0:
// I = (m(x_0), x_1 - h_1(x_0), ..., x_(n-1) - h_(n-1)(x_0)), its reduced lex
// basis with x_0 the smallest variable.  The points of I (with
// multiplicity) are, for the roots θ of m, the points whose coordinate x_k is
// coordinates[k + 1](θ) / unit(θ); coordinates[0] is the unit (the point in
// homogeneous coordinates) and coordinates[1] is t itself.  All polynomials
// are in the one variable "t".  A fresh record (found false) holds the zero
// polynomial over ["x"] as eliminant and unit and no coordinates.
struct ShapeForm {
    Poly<Rational> eliminant = Poly<Rational>(Rational(0), std::vector<std::string>{"x"});
    Poly<Rational> unit = Poly<Rational>(Rational(0), std::vector<std::string>{"x"});
    std::vector<Poly<Rational>> coordinates;
    bool found = false;
};

// The shape form of the ideal of G (any generators) in nvars variables, x_0
// the first of the generators' variables (joined by name): found false when
// the ideal is not zero-dimensional (the zero ideal, the unit ideal, more
// variables counted than the generators have) or x_0 does not separate its
// points with their multiplicities (its lex basis is not in shape position).
// m is monic.  Error 100 when nvars is below the generators' variable
// count; engine errors propagate.
ShapeForm zero_dimensional_shape_form(const Ideal& G, std::size_t nvars);

}  // namespace tovalix
