// Weights of the irreducible modules of the simple Lie algebras.
#include "groups/lie_weights.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "base/deadline.h"
#include "base/error.h"
#include "groups/root_systems.h"

namespace tovalix {

namespace {

using Labels = std::vector<long long>;

struct LabelsHash {
    std::size_t operator()(const Labels& v) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (long long c : v) h = (h ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
        return h;
    }
};

// What the formulas need of a type: its Cartan matrix, the scaled squared
// lengths of the simple roots, and the positive roots with their
// coefficients c (a = sum c_i a_i) and labels (<a, a_j^vee> = sum_i c_i A[i][j]).
struct RootData {
    CartanMatrix cartan;
    std::vector<std::int64_t> lengths;
    std::vector<Root> coefficients;
    std::vector<Labels> labels;
};

RootData root_data(const LieType& type) {
    RootData data{cartan_matrix(type), simple_root_lengths(type), positive_roots(type), {}};
    const std::size_t n = data.cartan.size();
    for (const Root& c : data.coefficients) {
        Labels l(n, 0);
        for (std::size_t i = 0; i < n; ++i)
            if (c[i] != 0)
                for (std::size_t j = 0; j < n; ++j) l[j] += static_cast<long long>(c[i]) * data.cartan[i][j];
        data.labels.push_back(std::move(l));
    }
    return data;
}

// The dominant weight in the Weyl orbit of nu: reflect in a simple root whose
// label is negative until none is (each step raises the weight).  Labels stay
// far inside 64 bits: the weights met lie below lambda + a few roots.
Labels dominant_conjugate(Labels nu, const CartanMatrix& a) {
    const std::size_t n = nu.size();
    for (;;) {
        std::size_t i = 0;
        while (i < n && nu[i] >= 0) ++i;
        if (i == n) return nu;
        const long long li = nu[i];
        for (std::size_t j = 0; j < n; ++j) nu[j] -= li * a[i][j];
    }
}

void require_within_listing(std::size_t count) {
    if (count > kMaxLieWeightsListed)
        throw Error(ErrorCode::kResourceLimit, "the module has more than " + std::to_string(kMaxLieWeightsListed) +
                                                   " weights: too large to list");
}

// The Weyl orbit of a dominant weight: from it, each weight goes down by the
// simple reflections in the roots where its label is positive.
std::vector<Labels> weyl_orbit(const Labels& dominant, const CartanMatrix& a, std::size_t listed_so_far) {
    const std::size_t n = dominant.size();
    std::vector<Labels> orbit{dominant};
    std::unordered_set<Labels, LabelsHash> seen{dominant};
    for (std::size_t k = 0; k < orbit.size(); ++k) {
        check_wall_clock_limit(n * n);
        for (std::size_t i = 0; i < n; ++i) {
            const long long li = orbit[k][i];
            if (li <= 0) continue;
            Labels w = orbit[k];
            for (std::size_t j = 0; j < n; ++j) w[j] -= li * a[i][j];
            if (seen.insert(w).second) {
                orbit.push_back(std::move(w));
                require_within_listing(listed_so_far + orbit.size());
            }
        }
    }
    return orbit;
}

}  // namespace

std::string lie_labels_problem(const std::string& type, const std::vector<long long>& labels) {
    const std::optional<LieType> t = read_lie_type(type);
    if (!t) return "unknown Lie type";
    if (labels.size() != t->rank) return "dynkin label count mismatch";
    for (long long l : labels)
        if (l < 0) return "dynkin labels must be non-negative";
    return {};
}

std::string lie_representation_dimension(const std::string& type, const std::vector<long long>& labels) {
    if (std::string problem = lie_labels_problem(type, labels); !problem.empty()) return problem;
    const LieType t = *read_lie_type(type);
    const std::vector<std::int64_t> d = simple_root_lengths(t);
    mpz_class num = 1, den = 1;
    for (const Root& c : positive_roots(t)) {
        mpz_class p = 0;
        std::int64_t r = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (c[i] == 0) continue;
            const std::int64_t w = std::int64_t{c[i]} * d[i];
            r += w;
            p += mpz_class(static_cast<long>(labels[i])) * w + w;
        }
        if (r == 0) return "degenerate: \u27e8\u03c1,\u03b1\u2228\u27e9 = 0";
        num *= p;
        den *= r;
    }
    if (!mpz_divisible_p(num.get_mpz_t(), den.get_mpz_t())) return "non-integer dimension";
    return mpz_class(num / den).get_str();
}

LieWeightMultiplicitiesResult lie_weight_multiplicities(const std::string& type,
                                                        const std::vector<long long>& labels) {
    if (!lie_labels_problem(type, labels).empty()) return {};
    // The alpha_i-string through lambda holds lambda_i + 1 weights.
    for (long long l : labels) require_within_listing(static_cast<std::size_t>(l) + 1);
    const LieType t = *read_lie_type(type);
    const RootData roots = root_data(t);
    const std::size_t n = labels.size();
    const CartanMatrix& a = roots.cartan;

    // The dominant weights, breadth first from lambda, with their depths
    // lambda - mu in the basis of the simple roots.
    struct Dominant {
        Labels labels;
        std::vector<long long> depth;
        long long height = 0;
        mpz_class multiplicity;
    };
    std::vector<Dominant> dominant{{labels, std::vector<long long>(n, 0), 0, 1}};
    std::unordered_map<Labels, std::size_t, LabelsHash> index{{labels, 0}};
    for (std::size_t k = 0; k < dominant.size(); ++k) {
        check_wall_clock_limit(n * roots.labels.size());
        for (std::size_t r = 0; r < roots.labels.size(); ++r) {
            Labels nu = dominant[k].labels;
            bool is_dominant = true;
            for (std::size_t j = 0; j < n; ++j) is_dominant = (nu[j] -= roots.labels[r][j]) >= 0 && is_dominant;
            if (!is_dominant || index.count(nu)) continue;
            std::vector<long long> depth = dominant[k].depth;
            long long height = 0;
            for (std::size_t i = 0; i < n; ++i) height += (depth[i] += roots.coefficients[r][i]);
            index.emplace(nu, dominant.size());
            dominant.push_back({std::move(nu), std::move(depth), height, 0});
            require_within_listing(dominant.size());
        }
    }

    // Freudenthal's formula, doubled: with S(nu, a) = sum_i c_i nu_i (a_i, a_i)
    // = 2(nu, a) and E = sum_k d_k (a_k, a_k)(lambda_k + mu_k + 2)
    // = 2((lambda+rho)^2 - (mu+rho)^2), m(mu) = 2 sum m(mu + ka) S(mu + ka, a) / E.
    std::vector<std::size_t> order(dominant.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return dominant[x].height < dominant[y].height; });
    for (std::size_t position = 1; position < order.size(); ++position) {
        Dominant& mu = dominant[order[position]];
        mpz_class sum = 0;
        for (std::size_t r = 0; r < roots.labels.size(); ++r) {
            const Root& c = roots.coefficients[r];
            Labels nu = mu.labels;
            for (;;) {
                check_wall_clock_limit(n * n);
                for (std::size_t j = 0; j < n; ++j) nu[j] += roots.labels[r][j];
                const auto found = index.find(dominant_conjugate(nu, a));
                if (found == index.end()) break;  // the alpha-string through mu ends here
                long long s = 0;
                for (std::size_t i = 0; i < n; ++i) s += c[i] * nu[i] * roots.lengths[i];
                sum += dominant[found->second].multiplicity * static_cast<long>(s);
            }
        }
        mpz_class e = 0;
        for (std::size_t k = 0; k < n; ++k)
            e += mpz_class(static_cast<long>(mu.depth[k] * roots.lengths[k])) *
                 (mpz_class(static_cast<long>(labels[k])) + static_cast<long>(mu.labels[k]) + 2);
        mu.multiplicity = 2 * sum / e;
    }

    // Every weight, from the orbits of the dominant ones.
    std::vector<std::pair<Labels, long long>> all;
    mpz_class dimension = 0;
    for (const Dominant& mu : dominant) {
        if (!mu.multiplicity.fits_slong_p())
            throw Error(ErrorCode::kResourceLimit, "a weight multiplicity does not fit in 64 bits");
        const long long m = mu.multiplicity.get_si();
        for (Labels& w : weyl_orbit(mu.labels, a, all.size())) {
            all.emplace_back(std::move(w), m);
            dimension += static_cast<long>(m);
        }
    }
    if (!dimension.fits_slong_p()) throw Error(ErrorCode::kResourceLimit, "the dimension does not fit in 64 bits");
    std::sort(all.begin(), all.end());
    LieWeightMultiplicitiesResult result;
    for (auto& [w, m] : all) {
        result.weights.push_back(std::move(w));
        result.multiplicities.push_back(m);
    }
    result.dimension = dimension.get_si();
    result.text = "weight decomposition of V(" + type + ")";
    return result;
}

}  // namespace tovalix
