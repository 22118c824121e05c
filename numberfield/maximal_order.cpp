/*
 * Computes the ring of integers of Q[x]/(f) by enlarging an order, one prime at a time, at each
 * prime whose square divides the polynomial discriminant, then puts the final basis into Hermite
 * normal form. compute_maximal_order drives the work: for each such prime it calls enlarge_at
 * until that call returns an empty list, and it tracks the index over Z[a] through the determinant
 * of the basis. enlarge_at finds the p-radical with p_radical_mod_p, builds the ideal pO +
 * radical, and keeps the elements that multiply it into p times itself, divided by p.
 * maximal_order puts a mutex-guarded process-wide cache, keyed by the coefficients, in front of
 * the computation, and number_field_discriminant reads d_K from it.
 */
#include "numberfield/maximal_order.h"

#include <list>
#include <map>
#include <mutex>
#include <utility>

#include "base/error.h"
#include "matrix/determinant.h"
#include "numbertheory/integer_factor.h"
#include "numberfield/order_mod_p.h"

namespace tovalix {

namespace {

// One enlargement at p: the new basis, or an empty list when the order is
// p-maximal.
BasisList enlarge_at(const NumberField& K, const BasisList& basis, const mpz_class& p) {
    const std::size_t n = basis.size();
    const OrderBasis O(basis);
    const MultiplicationTable T = multiplication_table(K, O, basis);
    // The unit must have integer order coordinates so that its residues mod p exist; mpz_fdiv_r
    // with a positive p puts each one in [0, p), the form the mod-p routines work on.
    const std::vector<Rational> one_r = O.coordinates(K.one());
    ResidueVector one(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!one_r[i].is_integer()) throw Error(ErrorCode::kInvalidArgument, "maximal_order: unit not integral");
        one[i] = one_r[i].numerator();
        mpz_fdiv_r(one[i].get_mpz_t(), one[i].get_mpz_t(), p.get_mpz_t());
    }
    const std::vector<ResidueVector> radical = p_radical_mod_p(T, one, p);
    // No nonzero nilpotent residue mod p means the radical is just pO, so the order is already
    // p-maximal and the empty list tells the caller to stop.
    if (radical.empty()) return {};

    // I_p = pO + radical, in Hermite normal form (rows = order coordinates)
    std::vector<std::vector<mpz_class>> gens;
    // The n generators p*e_k put pO into the lattice, so the HNF spans all of I_p and not only the
    // lifted residue vectors.
    for (std::size_t k = 0; k < n; ++k) {
        std::vector<mpz_class> e(n);
        e[k] = p;
        gens.push_back(std::move(e));
    }
    for (const auto& v : radical) gens.push_back(v);
    const auto H = hermite_normal_form(gens, n);
    if (H.empty()) throw Error(ErrorCode::kInvalidArgument, "maximal_order: J HNF failed");

    // y = A^-1 v turns order coordinates into coordinates in I_p's basis
    RationalMatrix A(n, n);
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t m = 0; m < n; ++m) A.at(m, j) = Rational(H[j][m]);
    }
    // The basis of I_p in order coordinates; its coordinates() call below gives I_p-coordinates,
    // which test membership in p I_p.
    const OrderBasis Ip([&] {
        BasisList cols;
        for (std::size_t j = 0; j < n; ++j) {
            FieldCoordinates c(n);
            for (std::size_t m = 0; m < n; ++m) c[m] = Rational(H[j][m]);
            cols.push_back(std::move(c));
        }
        return cols;
    }());
    // The multipliers x with x I_p in p I_p: for each basis index i (column)
    // the I_p-coordinates of w_i * beta_j, modulo p, stacked over j.
    std::vector<ResidueVector> rows(n * n, ResidueVector(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            FieldCoordinates v(n);  // order coordinates of w_i * beta_j
            // beta_j is the sum over l of H[j][l] w_l, so w_i beta_j is the sum over l and c of
            // H[j][l] T[i][l][c] w_c, read from the multiplication table.
            for (std::size_t l = 0; l < n; ++l) {
                if (sgn(H[j][l]) == 0) continue;
                const Rational h(H[j][l]);
                for (std::size_t c = 0; c < n; ++c) {
                    if (sgn(T[i][l][c]) != 0) v[c] += Rational(T[i][l][c]) * h;
                }
            }
            const std::vector<Rational> y = Ip.coordinates(v);
            for (std::size_t r = 0; r < n; ++r) {
                // I_p-coordinates are integral while I_p is closed under multiplication by the
                // order; a fraction here aborts the whole computation through the catch in
                // compute_maximal_order.
                if (!y[r].is_integer()) throw Error(ErrorCode::kInternalError, "maximal_order: radical is no ideal");
                mpz_class z = y[r].numerator();
                mpz_fdiv_r(z.get_mpz_t(), z.get_mpz_t(), p.get_mpz_t());
                // Row j + r*n, column i: a vector u solves all n*n rows exactly when coordinate r
                // of u beta_j vanishes mod p for every j and r, that is when u I_p lies in p I_p.
                rows[j + r * n][i] = std::move(z);
            }
        }
    }
    const std::vector<ResidueVector> U = kernel_mod_p(std::move(rows), p);
    // Only the zero residue qualifies, so the multipliers of I_p add nothing beyond O and the
    // order is p-maximal.
    if (U.empty()) return {};

    gens.clear();
    for (std::size_t k = 0; k < n; ++k) {
        std::vector<mpz_class> e(n);
        e[k] = p;
        gens.push_back(std::move(e));
    }
    // pO joins the lifted kernel vectors again, so the HNF spans p times the multiplier ring;
    // dividing each row by p gives the new basis, which contains O and, because a kernel vector u
    // that is nonzero mod p gives u/p outside O, strictly more.
    for (const auto& v : U) gens.push_back(v);
    const auto L = hermite_normal_form(gens, n);
    if (L.empty()) throw Error(ErrorCode::kInvalidArgument, "maximal_order: HNF failed");
    BasisList next;
    const Rational inv_p(mpz_class(1), p);
    for (const auto& row : L) {
        FieldCoordinates w = O.element(row);
        for (auto& x : w) x *= inv_p;
        next.push_back(std::move(w));
    }
    return next;
}

// The basis in Hermite normal form relative to the power basis.
BasisList canonical_basis(const BasisList& basis) {
    // Scales every coordinate by the lcm of all denominators so the HNF runs on integers, then
    // divides back: for denominators 2 and 3 the scale is 6, and an entry 1/2 becomes the integer
    // 3.
    const std::size_t n = basis.size();
    mpz_class den = 1;
    for (const auto& w : basis) {
        for (const auto& x : w) mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), x.denominator().get_mpz_t());
    }
    std::vector<std::vector<mpz_class>> rows;
    for (const auto& w : basis) {
        std::vector<mpz_class> r(n);
        for (std::size_t i = 0; i < n; ++i) r[i] = w[i].numerator() * (den / w[i].denominator());
        rows.push_back(std::move(r));
    }
    const auto H = hermite_normal_form(rows, n);
    if (H.empty()) throw Error(ErrorCode::kInternalError, "maximal_order: dependent basis");
    BasisList out;
    for (const auto& row : H) {
        FieldCoordinates w(n);
        for (std::size_t i = 0; i < n; ++i) w[i] = Rational(row[i], den);
        out.push_back(std::move(w));
    }
    return out;
}

MaximalOrderResult compute_maximal_order(const Poly<Rational>& f) {
    MaximalOrderResult r;
    try {
        // Non-fields are refused before any work; this error and every later one land in the catch
        // below.
        require_field_polynomial(f, "maximal_order");
        const NumberField K(f);
        for (const auto& c : K.coefficients()) {
            if (!c.is_integer()) {
                throw Error(ErrorCode::kInvalidArgument,
                            "maximal_order: the defining polynomial must have integer coefficients");
            }
        }
        const std::size_t n = K.degree();
        BasisList basis = power_basis(K);
        const Rational d0r = K.discriminant();
        // For a monic f with integer coefficients the traces of powers of a are integers, so the
        // determinant is an integer and its numerator is the whole discriminant.
        const mpz_class d0 = d0r.numerator();
        mpz_class index = 1;
        // In degree 1 the order Z[a] is already Z, so the prime loop is skipped and the index
        // stays 1.
        if (n > 1) {
            for (const auto& [p, e0] : factor_integer(d0)) {
                // v_p(disc of the current order) = e0 - 2 v_p(index)
                int e = e0;
                // e tracks the p-part of the current order's discriminant; once it drops below 2,
                // p^2 no longer divides it and the loop stops. Example: e0 = 3 and one enlargement
                // of index p leave e = 1.
                while (e >= 2) {
                    BasisList next = enlarge_at(K, basis, p);
                    if (next.empty()) break;
                    basis = std::move(next);
                    // the index over Z[a] grew by [new : old] = p^k
                    const OrderBasis O(basis);
                    const Rational det = determinant(O.matrix());
                    // The index is read as the reciprocal of the basis determinant in absolute
                    // value; step is its growth since the previous enlargement.
                    const mpz_class new_index = abs(det.denominator() / det.numerator());
                    mpz_class step = new_index / index;
                    index = new_index;
                    // Each factor p of the growth takes p^2 out of the discriminant, so step = p^2
                    // lowers e by 4.
                    while (step % p == 0 && step > 1) {
                        step /= p;
                        e -= 2;
                    }
                }
            }
        }
        r.basis = canonical_basis(basis);
        r.index = index;
        // disc(O_K) = disc(Z[a]) / [O_K : Z[a]]^2.
        r.discriminant = d0 / (index * index);
        r.ok = true;
    } catch (const std::exception& ex) {
        // On failure every field is reset, so basis, index and discriminant read as empty and
        // zero, and only the message is set.
        r = MaximalOrderResult{};
        r.message = ex.what();
    }
    return r;
}

// Results per defining polynomial: the decompositions, the field
// discriminant and the class group all start from O_K of the same f.
class MaximalOrderCache {
public:
    static MaximalOrderCache& global() {
        static MaximalOrderCache cache;
        return cache;
    }
    // Hands back a copy made under the lock, so callers never hold a reference into the map.
    bool find(const std::string& key, MaximalOrderResult& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = map_.find(key);
        if (it == map_.end()) return false;
        out = it->second;
        return true;
    }
    void store(const std::string& key, const MaximalOrderResult& r) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Reaching the limit empties the whole map rather than evicting one entry; emplace leaves
        // any existing entry for the same key as it is.
        if (map_.size() >= kEntries) map_.clear();
        map_.emplace(key, r);
    }

private:
    // A few dozen fields cover a class-group run and any interactive session.
    static constexpr std::size_t kEntries = 64;
    // Serialises find and store so that threads sharing the global cache do not race on map_.
    std::mutex mutex_;
    std::map<std::string, MaximalOrderResult> map_;
};

}  // namespace

std::vector<ResidueVector> p_radical_mod_p(const MultiplicationTable& T, const ResidueVector& one, const mpz_class& p) {
    // Raises each basis vector to the q-th power mod p, where q is the least power of p not below
    // n (for p = 2 and n = 5, q goes 2, 4, 8). Mod p the map x -> x^q is linear, so column k of
    // its matrix is the image of e_k. Its kernel is the set of x with x^q in pO, which for q >= n
    // are the nilpotent residues.
    const std::size_t n = one.size();
    mpz_class q = p;
    while (q < n) q *= p;
    std::vector<ResidueVector> rows(n, ResidueVector(n));
    for (std::size_t k = 0; k < n; ++k) {
        ResidueVector e(n);
        e[k] = 1;
        const ResidueVector img = order_pow_mod_p(e, q, one, T, p);
        for (std::size_t m = 0; m < n; ++m) rows[m][k] = img[m];
    }
    return kernel_mod_p(std::move(rows), p);
}

MaximalOrderResult maximal_order(const Poly<Rational>& f) {
    std::string key;
    try {
        // The key lists the coefficients lowest degree first, each followed by a comma; a
        // polynomial that builds no NumberField gets no key and is computed uncached, so its error
        // message comes back.
        const NumberField K(f);
        for (const auto& c : K.coefficients()) key += c.to_string() + ",";
    } catch (const std::exception&) {
        return compute_maximal_order(f);
    }
    MaximalOrderResult r;
    if (MaximalOrderCache::global().find(key, r)) return r;
    r = compute_maximal_order(f);
    // Only successes are stored, so a failing input is recomputed on every call.
    if (r.ok) MaximalOrderCache::global().store(key, r);
    return r;
}

mpz_class number_field_discriminant(const Poly<Rational>& f) {
    const MaximalOrderResult r = maximal_order(f);
    // 0 marks failure, since a field discriminant is never 0.
    return r.ok ? r.discriminant : mpz_class(0);
}

}  // namespace tovalix
