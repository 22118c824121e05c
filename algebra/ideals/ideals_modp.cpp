/*
 * Implements elimination, intersection, radical membership and minimal generators over GF(p). Each
 * entry point first calls input_prime to require a single prime, joins variables by name with
 * modp_variables, and maps the lists into one order with modp_over. It then computes bases through
 * modp_basis on groebner_basis_modp. Intersection and radical membership add a variable from
 * fresh_variable_name, built in a ModularRing on the found prime. Elimination keeps the basis
 * elements free of the first variables through eliminated_part.
 */
#include "algebra/ideals/ideals_modp.h"

#include <algorithm>

#include "algebra/groebner/gb_modp.h"
#include "algebra/groebner/reduction.h"
#include "algebra/ideals/ideal_ring.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

using PolyP = Poly<ModularIntRT>;

// The one prime of all coefficients of the lists; 0 when every polynomial is
// zero.  A mixture is refused: reducing one prime's residues modulo another
// would answer about an ideal nobody gave.
int64_t input_prime(const std::vector<const IdealModP*>& lists) {
    // 0 means no prime seen yet. Coefficients with modulus 0 are skipped, so only nonzero moduli
    // are compared. GF(7) next to GF(11) throws.
    int64_t p = 0;
    for (const IdealModP* list : lists) {
        for (const PolyP& g : *list) {
            for (const auto& t : g.terms) {
                const int64_t q = t.coefficient.modulus;
                if (q == 0 || q == p) continue;
                if (p != 0) {
                    throw Error(ErrorCode::kInvalidArgument, "polynomials over different prime fields (GF(" +
                                                                 std::to_string(p) + ") and GF(" + std::to_string(q) +
                                                                 "))");
                }
                p = q;
            }
        }
    }
    return p;
}

// The variables of the nonzero polynomials of the lists, in order of first use.
std::vector<std::string> modp_variables(const std::vector<const IdealModP*>& lists) {
    std::vector<std::string> vars;
    for (const IdealModP* list : lists) {
        for (const PolyP& g : *list) {
            if (g.is_zero()) continue;
            for (const std::string& v : g.variables) {
                if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
            }
        }
    }
    // All polynomials are zero: a single placeholder variable keeps later polynomials over a
    // nonempty list.
    if (vars.empty()) vars.push_back("x");
    return vars;
}

// The nonzero members of I over `vars` in `order`.
IdealModP modp_over(const IdealModP& I, const std::vector<std::string>& vars, MonomialOrderKind order) {
    IdealModP out;
    for (const PolyP& g : I) {
        if (g.is_zero()) continue;
        PolyP h = change_variables(g, vars);
        h.order_kind = order;
        out.push_back(std::move(h));
    }
    return out;
}

bool modp_has_unit(const IdealModP& basis) {
    // A nonzero element of total degree 0 is a unit constant.
    return std::any_of(basis.begin(), basis.end(),
                       [](const PolyP& g) { return !g.is_zero() && total_degree(g) == 0; });
}

// The nonzero elements of the reduced basis of nonzero generators.
IdealModP modp_basis(IdealModP gens) {
    IdealModP basis = groebner_basis_modp(std::move(gens));
    std::erase_if(basis, [](const PolyP& g) { return g.is_zero(); });
    return basis;
}

// The lex basis over `order` (its first `count` variables eliminated), the
// elements free of them brought to `target`.
IdealModP eliminate_first_modp(const IdealModP& gens, std::size_t count, const std::vector<std::string>& target) {
    // The zero ideal is answered without calling the engine.
    if (gens.empty()) return {};
    return eliminated_part(modp_basis(gens), count, target);
}

}  // namespace

IdealModP eliminate_variables(const IdealModP& I, const std::vector<std::string>& names) {
    // The returned prime is not needed here; the call only rejects a mix of primes.
    input_prime({&I});
    const std::vector<std::string> vars = modp_variables({&I});
    const EliminationOrder e = elimination_order(names, vars);
    // Example: vars (x, y, z) and names (y) give order y, x, z with count 1. The Lex basis is
    // taken over that order, and its y-free part is returned over (x, y, z).
    return eliminate_first_modp(modp_over(I, e.order, Lex), e.count, vars);
}

IdealModP ideal_intersection_modp(const IdealModP& I, const IdealModP& J) {
    const int64_t p = input_prime({&I, &J});
    const std::vector<std::string> vars = modp_variables({&I, &J});
    const IdealModP a = modp_over(I, vars, Lex);
    const IdealModP b = modp_over(J, vars, Lex);
    // Intersecting with the zero ideal gives the zero ideal.
    if (a.empty() || b.empty()) return {};
    const std::string t = fresh_variable_name(vars, "t");
    // t comes first so a Lex elimination with count 1 removes it.
    std::vector<std::string> ext = {t};
    ext.insert(ext.end(), vars.begin(), vars.end());
    const ModularRing field(p, "ideal_intersection_modp");
    const PolyP tp(std::size_t{0}, ext, field);
    const PolyP one_minus_t = PolyP(int64_t{1}, p, ext) - tp;
    IdealModP gens;
    for (const PolyP& g : modp_over(a, ext, Lex)) gens.push_back(tp * g);
    for (const PolyP& g : modp_over(b, ext, Lex)) gens.push_back(one_minus_t * g);
    // Products are set back to Lex before the elimination.
    for (PolyP& g : gens) g.order_kind = Lex;
    IdealModP meet = eliminate_first_modp(gens, 1, vars);
    // The t-free part, a Lex basis, is rebased into degrevlex for the reduced answer.
    return modp_basis(modp_over(meet, vars, DegRevLex));
}

bool radical_membership(const Poly<ModularIntRT>& f, const IdealModP& I) {
    if (f.is_zero()) return true;
    const IdealModP F = {f};
    const int64_t p = input_prime({&I, &F});
    const std::vector<std::string> vars = modp_variables({&I, &F});
    const IdealModP a = modp_over(I, vars, DegRevLex);
    // The radical of the zero ideal holds only 0, and f here is nonzero.
    if (a.empty()) return false;
    const std::string t = fresh_variable_name(vars, "t");
    std::vector<std::string> ext = vars;
    // t is placed last: only the unit test is needed, so degrevlex is enough.
    ext.push_back(t);
    IdealModP gens = modp_over(a, ext, DegRevLex);
    const ModularRing field(p, "radical_membership");
    const PolyP tp(ext.size() - 1, ext, field);
    PolyP last = PolyP(int64_t{1}, p, ext) - tp * modp_over(F, ext, DegRevLex).front();
    last.order_kind = DegRevLex;
    gens.push_back(std::move(last));
    // f lies in the radical exactly when the extended basis contains a nonzero constant.
    return modp_has_unit(modp_basis(std::move(gens)));
}

IdealModP minimal_generators(const IdealModP& generators) {
    input_prime({&generators});
    const std::vector<std::string> vars = modp_variables({&generators});
    IdealModP sorted = modp_over(generators, vars, DegRevLex);
    // A stable sort keeps the input order among generators of equal degree.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PolyP& a, const PolyP& b) { return total_degree(a) < total_degree(b); });
    IdealModP kept;
    IdealModP basis;
    for (const PolyP& g : sorted) {
        // The first generator is always kept. Later ones are dropped when they reduce to zero
        // modulo the basis of those kept. For x, y, x + y this keeps x and y.
        if (!kept.empty() && normal_form(g, basis).is_zero()) continue;
        kept.push_back(g);
        // The basis is recomputed after each addition so the next normal form is taken against a
        // Groebner basis.
        basis = modp_basis(kept);
    }
    return kept;
}

}  // namespace tovalix
