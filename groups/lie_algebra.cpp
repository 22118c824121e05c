// Classification of the Lie algebra spanned by a list of square rational matrices.
#include "groups/lie_algebra.h"

#include <tuple>

#include "base/deadline.h"
#include "matrix/determinant.h"
#include "matrix/matrix_multiply.h"

namespace tovalix {

namespace {

bool is_zero(const RationalMatrix& m) {
    for (const Rational& v : m.data())
        if (!v.is_zero()) return false;
    return true;
}

// The matrices as the rows of one matrix, over the shape of the first.
RationalMatrix as_rows(const std::vector<RationalMatrix>& list, std::size_t r, std::size_t c) {
    RationalMatrix rows(list.size(), r * c);
    for (std::size_t k = 0; k < list.size(); ++k)
        for (std::size_t l = 0; l < r; ++l)
            for (std::size_t i = 0; i < c; ++i) rows.at(k, l * c + i) = list[k].at(l, i);
    return rows;
}

// A basis of the span (the non-zero rows of the reduced echelon form).
std::vector<RationalMatrix> basis_of(const std::vector<RationalMatrix>& list, std::size_t n) {
    if (list.empty()) return {};
    const RrefResult e = rref(as_rows(list, n, n));
    std::vector<RationalMatrix> basis;
    for (std::size_t k = 0; k < e.rank; ++k) {
        RationalMatrix m(n, n);
        for (std::size_t l = 0; l < n * n; ++l) m.data()[l] = e.reduced.at(k, l);
        basis.push_back(std::move(m));
    }
    return basis;
}

// A basis of span [X, Y] over X in xs, Y in ys.
std::vector<RationalMatrix> brackets(const std::vector<RationalMatrix>& xs, const std::vector<RationalMatrix>& ys,
                                     std::size_t n) {
    std::vector<RationalMatrix> out;
    for (const RationalMatrix& x : xs) {
        check_wall_clock_limit();
        for (const RationalMatrix& y : ys) {
            RationalMatrix b = lie_bracket(x, y);
            if (!is_zero(b)) out.push_back(std::move(b));
        }
    }
    return basis_of(out, n);
}

// Whether the series S, [S, T(S)], ... (T(S) = L for the lower central
// series, S itself for the derived one) reaches 0. Each term lies in the one
// before, so a step that keeps the dimension has reached the end.
template <typename Next>
bool series_reaches_zero(std::vector<RationalMatrix> s, Next next) {
    while (!s.empty()) {
        std::vector<RationalMatrix> t = next(s);
        if (t.size() == s.size()) return false;
        s = std::move(t);
    }
    return true;
}

}  // namespace

std::size_t matrix_span_dimension(const std::vector<RationalMatrix>& list) {
    if (list.empty()) return 0;
    const std::size_t r = list.front().rows(), c = list.front().cols();
    const RationalMatrix rows = as_rows(list, r, c);
    if (r * c == 0) return 0;
    return rref(rows).rank;
}

LieAlgebraReport lie_algebra_report(const std::vector<RationalMatrix>& generators) {
    LieAlgebraReport rep;
    rep.dimension = matrix_span_dimension(generators);
    if (generators.empty() || generators.front().rows() == 0) {
        rep.text = "trivial Lie algebra";
        return rep;
    }
    const std::size_t n = generators.front().rows();
    const std::size_t g = generators.size();
    std::vector<RationalMatrix> pairwise;
    for (std::size_t p = 0; p < g; ++p) {
        for (std::size_t q = p + 1; q < g; ++q) {
            RationalMatrix b = lie_bracket(generators[p], generators[q]);
            if (!is_zero(b)) pairwise.push_back(std::move(b));
        }
    }
    // lie_bracket has checked the shapes of every pair; a single generator
    // still has to be square.
    if (g == 1) (void)lie_bracket(generators[0], generators[0]);
    rep.abelian = pairwise.empty();
    rep.derived_dimension = matrix_span_dimension(pairwise);

    // L: the span closed under brackets (its dimension is at most n^2).
    std::vector<RationalMatrix> L = basis_of(generators, n);
    for (;;) {
        std::vector<RationalMatrix> more = L;
        for (RationalMatrix& b : brackets(L, L, n)) more.push_back(std::move(b));
        std::vector<RationalMatrix> closed = basis_of(more, n);
        if (closed.size() == L.size()) break;
        L = std::move(closed);
    }
    rep.nilpotent = series_reaches_zero(L, [&](const std::vector<RationalMatrix>& s) { return brackets(s, L, n); });
    rep.solvable = rep.nilpotent ||
                   series_reaches_zero(L, [&](const std::vector<RationalMatrix>& s) { return brackets(s, s, n); });

    // Centre: sum c_k G_k commutes with every generator Y, entry by entry.
    RationalMatrix conditions(g * n * n, g);
    std::size_t row = 0;
    for (const RationalMatrix& Y : generators) {
        for (std::size_t k = 0; k < g; ++k) {
            const RationalMatrix b = lie_bracket(generators[k], Y);
            for (std::size_t l = 0; l < n * n; ++l) conditions.at(row + l, k) = b.data()[l];
        }
        row += n * n;
    }
    rep.center_dimension = g - rref(conditions).rank;

    rep.text = std::string("Lie algebra: ") + (rep.abelian ? "abelian, " : "non-abelian, ") +
               (rep.nilpotent ? "nilpotent, " : "not nilpotent, ") + (rep.solvable ? "solvable" : "not solvable") +
               "; [L,L] dim " + std::to_string(rep.derived_dimension);
    return rep;
}

namespace {

RationalMatrix with_entries(std::size_t n, std::initializer_list<std::tuple<std::size_t, std::size_t, long>> entries) {
    RationalMatrix m(n, n);
    for (const auto& [i, j, v] : entries) m.at(i, j) = Rational(v);
    return m;
}

}  // namespace

std::vector<RationalMatrix> heisenberg_lie_basis() {
    return {with_entries(3, {{0, 1, 1}}), with_entries(3, {{1, 2, 1}}), with_entries(3, {{0, 2, 1}})};
}

std::vector<RationalMatrix> so3_lie_basis() {
    return {with_entries(3, {{1, 2, -1}, {2, 1, 1}}), with_entries(3, {{0, 2, 1}, {2, 0, -1}}),
            with_entries(3, {{0, 1, -1}, {1, 0, 1}})};
}

std::vector<RationalMatrix> sl2_lie_basis() {
    return {with_entries(2, {{0, 0, 1}, {1, 1, -1}}), with_entries(2, {{0, 1, 1}}), with_entries(2, {{1, 0, 1}})};
}

}  // namespace tovalix
