/*
 * Finds one split of a polynomial in two variables by evaluation and interpolation.
 * factor_bivariate_image substitutes y = a and factors the univariate image.
 * factor_bivariate_interpolation gathers j + 1 usable images for each y-degree j. For each
 * x-degree it tries every choice of one proper subproduct per point, interpolates the choice in y
 * with Lagrange's basis, and keeps the first candidate that divides f exactly. That split is
 * refined by factor_multivariate and returned at once; an exhausted search returns f alone.
 */
#include "poly/factor_bivariate_interpolation.h"

#include <algorithm>
#include <optional>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/factor_multivariate.h"
#include "poly/factor_univariate.h"
#include "poly/multivariate_division.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

bool factor_bivariate_image(const Poly<Rational>& f, std::size_t ix, std::size_t iy, long a,
                            std::vector<Poly<Rational>>& image) {
    const std::vector<std::string> vx{f.variables.at(ix)};
    Poly<Rational> g(Rational(0), vx);
    const Rational at(a);
    for (const auto& t : f.terms) {
        check_wall_clock_limit();
        // One power per term, by squaring, its size weighed by rational_pow:
        // a product per unit of the exponent grows with the degree.
        const Rational c = t.coefficient * rational_pow(at, t.monomial.exponent_or_zero(iy));
        // The image lives in a ring of x alone, so each monomial has a single exponent, at index
        // 0, taken from x's exponent in f.
        Monomial m = Monomial::zeros(1);
        m.set_exponent(0, t.monomial.exponent_or_zero(ix));
        g.add_term(std::move(m), c);
    }
    // A constant or repeated-factor image gives no usable pattern: f = x^2 - y at a = 0 is x^2,
    // not square-free, so that point is skipped.
    if (total_degree(g) == 0 || !is_square_free(g)) return false;
    std::vector<Poly<Rational>> found;
    // Constants from factor_univariate_impl are gathered in c and carried by the first factor
    // rather than dropped.
    Rational c(1);
    for (const Poly<Rational>& h : factor_univariate_impl(g)) {
        if (total_degree(h) == 0) {
            if (!h.is_zero()) c *= leading_coefficient(h);
        } else {
            found.push_back(h);
        }
    }
    // Fewer than two non-constant factors leave no proper subproduct to try at this point.
    if (found.size() < 2 || found.size() > kInterpolationMaxImageFactors) return false;
    if (!c.is_one()) found.front() = scale(found.front(), c);
    image = std::move(found);
    return true;
}

namespace {

// h, a polynomial in x alone, over f's variables (x at ix).
Poly<Rational> image_factor_over(const Poly<Rational>& h, const Poly<Rational>& f, std::size_t ix) {
    Poly<Rational> r = f.empty_like();
    for (const auto& t : h.terms) {
        Monomial m = Monomial::zeros(f.variables.size());
        m.set_exponent(ix, t.monomial.exponent_or_zero(0));
        r.add_term(std::move(m), t.coefficient);
    }
    return r;
}

}  // namespace

std::vector<Poly<Rational>> factor_bivariate_interpolation(const Poly<Rational>& f, const std::string& x,
                                                           const std::string& y) {
    const auto position = [&](const std::string& name) {
        const auto it = std::find(f.variables.begin(), f.variables.end(), name);
        if (it == f.variables.end()) {
            throw Error(ErrorCode::kInvalidArgument, "factor_bivariate_interpolation: " + name + " is not a variable");
        }
        return static_cast<std::size_t>(it - f.variables.begin());
    };
    const std::size_t ix = position(x), iy = position(y);
    if (ix == iy) throw Error(ErrorCode::kInvalidArgument, "factor_bivariate_interpolation: x and y are the same");
    for (std::size_t i : occurring_variables(f)) {
        if (i != ix && i != iy) {
            throw Error(ErrorCode::kInvalidArgument,
                        "factor_bivariate_interpolation: the variable " + f.variables[i] + " occurs");
        }
    }
    // A zero f, or one without y, is returned whole: no candidate of positive y-degree can split
    // it.
    if (f.is_zero()) return {f};
    uint32_t dy = 0;
    for (const auto& t : f.terms) dy = std::max(dy, t.monomial.exponent_or_zero(iy));
    if (dy == 0) return {f};
    const uint32_t total = total_degree(f);
    // Y is y as a polynomial over f's variables; it builds the Lagrange basis.
    const Poly<Rational> Y(iy, f.variables);

    std::vector<Poly<Rational>> out;
    // Constant parts are dropped; a part that factor_multivariate gives back as a single factor is
    // kept as it is.
    const auto append_factors = [&](const Poly<Rational>& p) {
        if (total_degree(p) == 0) return;
        std::vector<Poly<Rational>> r = factor_multivariate(p);
        if (r.size() > 1) {
            out.insert(out.end(), r.begin(), r.end());
        } else {
            out.push_back(p);
        }
    };

    // A candidate of y-degree at most j is fixed by its values at j + 1 points. So each j takes
    // the first j + 1 values of a, from 0 upward, whose images pass factor_bivariate_image.
    for (int j = 1; j <= std::min<int>(static_cast<int>(dy), kInterpolationMaxYDegree); ++j) {
        std::vector<long> points;
        std::vector<std::vector<Poly<Rational>>> images;
        for (long a = 0; a < kInterpolationPoints && points.size() < static_cast<std::size_t>(j) + 1; ++a) {
            check_wall_clock_limit();
            std::vector<Poly<Rational>> image;
            if (factor_bivariate_image(f, ix, iy, a, image)) {
                points.push_back(a);
                images.push_back(std::move(image));
            }
        }
        if (points.size() < static_cast<std::size_t>(j) + 1) continue;
        // The Lagrange basis polynomials of the points, over f's variables.
        std::vector<Poly<Rational>> basis;
        // basis[p] is 1 at y = points[p] and 0 at every other point; with points 0 and 1 the basis
        // is 1 - y and y.
        for (std::size_t p = 0; p < points.size(); ++p) {
            Poly<Rational> l(Rational(1), f.variables);
            for (std::size_t q = 0; q < points.size(); ++q) {
                if (q == p) continue;
                l = scale(l * (Y - Poly<Rational>(Rational(points[q]), f.variables)), Rational(1) / Rational(points[p] - points[q]));
            }
            basis.push_back(std::move(l));
        }
        // l is the x-degree of the factor's images; 0 and total give no proper factor.
        for (uint32_t l = 1; l < total; ++l) {
            std::vector<std::vector<Poly<Rational>>> candidates(points.size());
            bool empty = false;
            for (std::size_t p = 0; p < points.size() && !empty; ++p) {
                const std::vector<Poly<Rational>>& im = images[p];
                const std::size_t m = im.size();
                // mask runs over the proper nonempty subsets of the m image factors: for m = 3,
                // masks 1 to 6, leaving out 0 (empty) and 7 (the whole image).
                for (std::size_t mask = 1; mask + 1 < (std::size_t{1} << m); ++mask) {
                    Poly<Rational> prod(Rational(1), im[0].variables);
                    uint32_t degree = 0;
                    for (std::size_t i = 0; i < m; ++i) {
                        if (mask & (std::size_t{1} << i)) {
                            prod = prod * im[i];
                            degree += total_degree(im[i]);
                        }
                    }
                    if (degree == l) candidates[p].push_back(image_factor_over(prod, f, ix));
                }
                empty = candidates[p].empty();
            }
            // A point with no subproduct of x-degree l rules out that degree for this j.
            if (empty) continue;
            std::size_t combinations = 1;
            for (const auto& c : candidates) {
                // Example: candidate counts 3, 4 and 2 give 24 combinations, while a point with 9
                // candidates counts as a million and exceeds the limit at once.
                combinations *= c.size() > 8 ? 1000000 : c.size();
                if (combinations > kInterpolationMaxCombinations) break;
            }
            if (combinations > kInterpolationMaxCombinations) continue;
            std::vector<std::size_t> index(points.size(), 0);
            for (std::size_t n = 0; n < combinations; ++n) {
                check_wall_clock_limit();
                Poly<Rational> g = f.empty_like();
                // g equals candidates[p][index[p]] at y = points[p], since basis[p] is 1 there and
                // every other basis polynomial is 0.
                for (std::size_t p = 0; p < points.size(); ++p) g = g + candidates[p][index[p]] * basis[p];
                // The next combination, the first point fastest.
                for (std::size_t p = 0; p < index.size(); ++p) {
                    // The counter moves before the checks below, so each continue still reaches
                    // the next combination. With sizes 2 and 3 the order is (0,0), (1,0), (0,1),
                    // (1,1), (0,2).
                    if (++index[p] < candidates[p].size()) break;
                    index[p] = 0;
                }
                // A constant g is a unit, not a factor.
                if (total_degree(g) == 0) continue;
                std::optional<Poly<Rational>> q;
                try {
                    q = try_exact_divide_multivariate(f, g);
                } catch (const Error& e) {
                    // A division that fails in any way only ends this combination.
                    if (e.named_code() == ErrorCode::kTimedOut) throw;
                    continue;
                }
                // A constant cofactor is no split (g would be f up to a constant).
                if (!q || total_degree(*q) == 0 || g * *q != f) continue;
                append_factors(g);
                append_factors(*q);
                // The first split found ends the search; further splitting is left to
                // factor_multivariate on each part.
                return out;
            }
        }
    }
    return {f};
}

}  // namespace tovalix
