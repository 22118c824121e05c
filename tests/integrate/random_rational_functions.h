// Random rational functions whose denominators split over the rationals into powers (k <= 3) of
// linear factors x - r and quadratic factors x^2 + p x + q, for the tests and the benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace tovalix::test_support {

struct RationalSample {
    std::string text;            // "(numerator)/(factor^k*...)"
    unsigned denominator_degree;
};

// `count` samples from `seed`. Most denominators have degree 2 to 4; about one
// in five has degree 5 to 8. Quadratic factors have a negative discriminant,
// or a positive one that is no square (two irrational real roots); linear
// factors have roots r = a/b with |a| <= 5, b in {1, 2, 3}. Numerators have
// integer coefficients in [-6, 6] and degree up to the denominator's + 1, so
// some integrands have a polynomial part.
inline std::vector<RationalSample> random_rational_functions(unsigned seed, std::size_t count) {
    std::mt19937 gen(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    std::vector<RationalSample> out;
    while (out.size() < count) {
        const bool large = pick(0, 4) == 0;
        const unsigned lo = large ? 5 : 2, hi = large ? 8 : 4;
        std::string den;
        unsigned degree = 0;
        std::vector<std::string> used;
        for (int tries = 0; degree < lo && tries < 50; ++tries) {
            const int k = pick(1, 3);
            std::string factor;
            unsigned fdeg;
            if (pick(0, 1) == 0) {
                const int a = pick(-5, 5), b = pick(1, 3);
                factor = b == 1 ? "x - (" + std::to_string(a) + ")" : std::to_string(b) + "*x - (" + std::to_string(a) + ")";
                fdeg = 1;
            } else {
                int p, q;
                do {
                    p = pick(-4, 4);
                    q = pick(-6, 6);
                    const int disc = p * p - 4 * q;
                    const int s = static_cast<int>(std::sqrt(std::max(disc, 0)) + 0.5);
                    if (disc < 0 || s * s != disc) break;
                } while (true);
                factor = "x^2 + (" + std::to_string(p) + ")*x + (" + std::to_string(q) + ")";
                fdeg = 2;
            }
            bool repeated = false;
            for (const std::string& u : used) repeated = repeated || u == factor;
            if (repeated || degree + fdeg * k > hi) continue;
            used.push_back(factor);
            if (!den.empty()) den += "*";
            den += "(" + factor + ")" + (k > 1 ? "^" + std::to_string(k) : "");
            degree += fdeg * k;
        }
        if (degree < lo) continue;
        std::string num;
        const int nd = pick(0, static_cast<int>(degree) + 1);
        for (int e = nd; e >= 0; --e) {
            const int c = pick(-6, 6);
            if (c == 0 && e != nd) continue;
            if (!num.empty()) num += " + ";
            num += "(" + std::to_string(c == 0 ? 1 : c) + ")*x^" + std::to_string(e);
        }
        out.push_back(RationalSample{"(" + num + ")/(" + den + ")", degree});
    }
    return out;
}

}  // namespace tovalix::test_support
