// Zippel's sparse interpolation of a gcd modulo a word prime from its form.
#include "poly/sparse_gcd.h"

#include <algorithm>
#include <utility>

#include "base/deadline.h"
#include "base/memory_budget.h"
#include "poly/gfp_poly.h"

namespace tovalix {

namespace {

using SMP = SparseModularPoly;

// Larger scaling systems are not worth their cubic elimination: the dense
// method is then as cheap.
constexpr std::size_t kMaxScalingUnknowns = 400;

// Fresh points tried before the form is given up.
constexpr int kAttempts = 3;

// The form's terms by power of the first variable: in Lex order (the first
// variable most significant) they come in runs of equal power.
struct FormRuns {
    std::vector<uint32_t> power;     // ascending
    std::vector<std::size_t> start;  // run r is [start[r], start[r + 1])
    std::size_t count() const noexcept { return power.size(); }
    std::size_t size(std::size_t r) const noexcept { return start[r + 1] - start[r]; }
};

FormRuns runs_of(const SMP& form) {
    FormRuns runs;
    for (std::size_t t = 0; t < form.size(); ++t) {
        const uint32_t e = form.exponents(t)[0];
        if (runs.power.empty() || runs.power.back() != e) {
            runs.power.push_back(e);
            runs.start.push_back(t);
        }
    }
    runs.start.push_back(form.size());
    return runs;
}

constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);

// How many points the interpolation needs (the check point not counted) and,
// when the leading coefficient in the first variable has several terms,
// the run whose system also fixes that coefficient's values.
struct Plan {
    std::size_t points = 0;
    std::size_t pivot = kNoRun;
    std::size_t unknowns = 0;  // of the scaling system
};

std::optional<Plan> plan_for(const FormRuns& runs) {
    if (runs.count() == 0) return std::nullopt;
    Plan plan;
    for (std::size_t r = 0; r < runs.count(); ++r) plan.points = std::max(plan.points, runs.size(r));
    const std::size_t top = runs.count() - 1;
    if (runs.size(top) == 1) return plan;
    for (std::size_t r = 0; r < top; ++r) {
        if (plan.pivot == kNoRun || runs.size(r) < runs.size(plan.pivot)) plan.pivot = r;
    }
    // A gcd x^d c(y, ...) leaves its scaling undetermined.
    if (plan.pivot == kNoRun) return std::nullopt;
    plan.unknowns = runs.size(top) - 1 + runs.size(plan.pivot);
    if (plan.unknowns > kMaxScalingUnknowns) return std::nullopt;
    plan.points = std::max(plan.points, plan.unknowns);
    return plan;
}

// An operand read at the points alpha^1, alpha^2, ...: each term's value is
// multiplied by its monomial's value at alpha once per step.
class PowerWalk {
public:
    PowerWalk(const SMP& p, const std::vector<std::vector<uint64_t>>& powers, const ModularRing& ring)
        : ring_(ring), first_(p.size()), step_(p.size()), value_(p.coeffs) {
        for (std::size_t t = 0; t < p.size(); ++t) {
            const uint32_t* e = p.exponents(t);
            first_[t] = e[0];
            degree_ = std::max(degree_, e[0]);
            uint64_t m = 1;
            for (std::size_t v = 1; v < p.nvars; ++v) {
                if (e[v] != 0) m = ring.mul(m, powers[v][e[v]]);
            }
            step_[t] = m;
        }
        // Each step's image is dense in the first variable.
        require_memory(memory_product(std::size_t{degree_} + 1, sizeof(uint64_t)), "the gcd's dense images");
    }

    uint32_t degree() const noexcept { return degree_; }

    // The operand at the next point, as a polynomial in the first variable.
    void next(gfp::Coeffs& out) {
        out.assign(degree_ + 1, 0);
        for (std::size_t t = 0; t < value_.size(); ++t) {
            value_[t] = ring_.mul(value_[t], step_[t]);
            out[first_[t]] = ring_.add(out[first_[t]], value_[t]);
        }
        gfp::trim(out);
    }

private:
    const ModularRing& ring_;
    std::vector<uint32_t> first_;
    std::vector<uint64_t> step_, value_;
    uint32_t degree_ = 0;
};

// Solves the rows (unknowns then right-hand side) by elimination; nothing
// unless the rank is `unknowns` and every further row is consistent.
std::optional<std::vector<uint64_t>> solve_rows(const ModularRing& ring, std::vector<std::vector<uint64_t>> rows,
                                                std::size_t unknowns) {
    std::size_t rank = 0;
    for (std::size_t col = 0; col < unknowns; ++col) {
        std::size_t pivot = rank;
        while (pivot < rows.size() && rows[pivot][col] == 0) ++pivot;
        if (pivot == rows.size()) return std::nullopt;
        std::swap(rows[rank], rows[pivot]);
        const uint64_t inv = ring.inv(rows[rank][col]);
        for (std::size_t c = col; c <= unknowns; ++c) rows[rank][c] = ring.mul(rows[rank][c], inv);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r == rank || rows[r][col] == 0) continue;
            const uint64_t f = rows[r][col];
            for (std::size_t c = col; c <= unknowns; ++c) rows[r][c] = ring.sub(rows[r][c], ring.mul(f, rows[rank][c]));
        }
        ++rank;
    }
    for (std::size_t r = rank; r < rows.size(); ++r) {
        if (rows[r][unknowns] != 0) return std::nullopt;
    }
    std::vector<uint64_t> x(unknowns);
    for (std::size_t c = 0; c < unknowns; ++c) x[c] = rows[c][unknowns];
    return x;
}

enum class Outcome { kDone, kUnlucky, kWrongForm };

struct Attempt {
    Outcome outcome;
    SMP gcd;
};

Attempt interpolate_at_random_point(const ModularRing& ring, const SMP& A, const SMP& B, const SMP& form,
                                    const FormRuns& runs, const Plan& plan, std::mt19937_64& rng) {
    const std::size_t m = form.nvars;
    std::uniform_int_distribution<uint64_t> draw(1, ring.modulus() - 1);
    // Powers of each variable's point up to the greatest exponent any of the
    // three polynomials has.
    std::vector<uint32_t> top(m, 0);
    for (const SMP* p : {&A, &B, &form}) {
        for (std::size_t t = 0; t < p->size(); ++t) {
            for (std::size_t v = 1; v < m; ++v) top[v] = std::max(top[v], p->exponents(t)[v]);
        }
    }
    std::vector<std::vector<uint64_t>> powers(m);
    for (std::size_t v = 1; v < m; ++v) {
        const uint64_t a = draw(rng);
        // A table of powers up to the degree, and the images as long: weighed first.
        require_memory(memory_product(std::size_t{top[v]} + 1, sizeof(uint64_t)), "the gcd's evaluation tables");
        powers[v].assign(top[v] + 1, 1);
        for (uint32_t e = 1; e <= top[v]; ++e) powers[v][e] = ring.mul(powers[v][e - 1], a);
    }
    std::vector<uint64_t> beta(form.size());
    for (std::size_t t = 0; t < form.size(); ++t) {
        uint64_t b = 1;
        const uint32_t* e = form.exponents(t);
        for (std::size_t v = 1; v < m; ++v) {
            if (e[v] != 0) b = ring.mul(b, powers[v][e[v]]);
        }
        beta[t] = b;
    }

    PowerWalk wa(A, powers, ring), wb(B, powers, ring);
    const std::size_t n = plan.points + 1;
    const uint32_t d0 = runs.power.back();
    // images[j][e]: coefficient of x^e of the monic gcd at point j + 1.
    std::vector<gfp::Coeffs> images(n);
    gfp::Coeffs ia, ib;
    for (std::size_t j = 0; j < n; ++j) {
        if ((j & 63) == 0) check_wall_clock_limit();
        wa.next(ia);
        wb.next(ib);
        // A vanishing leading coefficient would hide a factor.
        if (gfp::degree(ia) != static_cast<long>(wa.degree()) || gfp::degree(ib) != static_cast<long>(wb.degree()))
            return {Outcome::kUnlucky, {}};
        gfp::Coeffs h = gfp::gcd(ring, ia, ib);
        if (gfp::degree(h) > static_cast<long>(d0)) return {Outcome::kUnlucky, {}};
        if (gfp::degree(h) < static_cast<long>(d0)) return {Outcome::kWrongForm, {}};
        images[j] = std::move(h);
    }
    // A power of the first variable outside the form must never appear.
    {
        std::size_t r = 0;
        for (uint32_t e = 0; e <= d0; ++e) {
            const bool in_form = r < runs.count() && runs.power[r] == e;
            if (in_form) {
                ++r;
                continue;
            }
            for (const gfp::Coeffs& h : images) {
                if (h[e] != 0) return {Outcome::kWrongForm, {}};
            }
        }
    }

    std::vector<uint64_t> coeffs(form.size(), 0);
    const std::size_t top_run = runs.count() - 1;
    const std::size_t lead = form.size() - 1;
    coeffs[lead] = 1;
    // lambda[j]: the gcd's leading coefficient in the first variable at point j + 1.
    std::vector<uint64_t> lambda(n);
    if (plan.pivot == kNoRun) {
        uint64_t b = 1;
        for (std::size_t j = 0; j < n; ++j) lambda[j] = b = ring.mul(b, beta[lead]);
    } else {
        // sum_{pivot run} c beta^j - h_j[e] sum_{lead run but the leading term} c beta^j = h_j[e] beta_lead^j.
        const uint32_t e = runs.power[plan.pivot];
        const std::size_t p0 = runs.start[plan.pivot], pn = runs.size(plan.pivot);
        const std::size_t l0 = runs.start[top_run], ln = runs.size(top_run) - 1;
        std::vector<uint64_t> current(form.size(), 1);
        std::vector<std::vector<uint64_t>> rows(n, std::vector<uint64_t>(plan.unknowns + 1));
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t t = 0; t < form.size(); ++t) current[t] = ring.mul(current[t], beta[t]);
            const uint64_t h = images[j][e];
            std::vector<uint64_t>& row = rows[j];
            for (std::size_t i = 0; i < pn; ++i) row[i] = current[p0 + i];
            for (std::size_t i = 0; i < ln; ++i) row[pn + i] = ring.neg(ring.mul(h, current[l0 + i]));
            row[plan.unknowns] = ring.mul(h, current[lead]);
        }
        std::optional<std::vector<uint64_t>> x = solve_rows(ring, std::move(rows), plan.unknowns);
        if (!x) return {Outcome::kWrongForm, {}};
        for (std::size_t i = 0; i < pn; ++i) coeffs[p0 + i] = (*x)[i];
        for (std::size_t i = 0; i < ln; ++i) coeffs[l0 + i] = (*x)[pn + i];
        std::fill(current.begin(), current.end(), 1);
        for (std::size_t j = 0; j < n; ++j) {
            uint64_t s = 0;
            for (std::size_t t = l0; t <= lead; ++t) {
                current[t] = ring.mul(current[t], beta[t]);
                s = ring.add(s, ring.mul(coeffs[t], current[t]));
            }
            lambda[j] = s;
        }
    }

    std::vector<uint64_t> values(n);
    for (std::size_t r = 0; r < runs.count(); ++r) {
        if (r == top_run || r == plan.pivot) continue;
        const uint32_t e = runs.power[r];
        for (std::size_t j = 0; j < n; ++j) values[j] = ring.mul(lambda[j], images[j][e]);
        const std::size_t s0 = runs.start[r], sn = runs.size(r);
        std::vector<uint64_t> b(beta.begin() + s0, beta.begin() + s0 + sn);
        std::optional<std::vector<uint64_t>> c = solve_transposed_vandermonde(ring, b, values);
        if (!c) return {Outcome::kUnlucky, {}};
        // The last point was not used by the solution: it must agree.
        uint64_t check = 0;
        for (std::size_t i = 0; i < sn; ++i) check = ring.add(check, ring.mul((*c)[i], ring.pow(b[i], n)));
        if (check != values[n - 1]) return {Outcome::kWrongForm, {}};
        std::copy(c->begin(), c->end(), coeffs.begin() + s0);
    }
    SMP g;
    g.nvars = m;
    for (std::size_t t = 0; t < form.size(); ++t) {
        if (coeffs[t] != 0) g.push(form.exponents(t), coeffs[t]);
    }
    return {Outcome::kDone, std::move(g)};
}

}  // namespace

std::optional<std::vector<uint64_t>> solve_transposed_vandermonde(const ModularRing& ring,
                                                                  const std::vector<uint64_t>& beta,
                                                                  const std::vector<uint64_t>& values) {
    const std::size_t t = beta.size();
    if (values.size() < t) return std::nullopt;
    if (t == 0) return std::vector<uint64_t>{};
    // master = prod (z - beta_i), coefficients by power.
    std::vector<uint64_t> master(t + 1, 0);
    master[0] = 1;
    for (std::size_t i = 0; i < t; ++i) {
        if (beta[i] == 0) return std::nullopt;
        // multiply by (z - beta_i)
        for (std::size_t k = i + 1; k > 0; --k) master[k] = ring.sub(master[k - 1], ring.mul(beta[i], master[k]));
        master[0] = ring.neg(ring.mul(beta[i], master[0]));
    }
    // For q_i = master / (z - beta_i) = sum q_k z^k: sum_j c_l beta_l^(k+1) q_k
    // over l gives c_i beta_i q_i(beta_i), since q_i vanishes at the other roots.
    std::vector<uint64_t> c(t), q(t);
    for (std::size_t i = 0; i < t; ++i) {
        const uint64_t b = beta[i];
        // synthetic division from the top
        q[t - 1] = master[t];
        for (std::size_t k = t - 1; k > 0; --k) q[k - 1] = ring.add(master[k], ring.mul(b, q[k]));
        uint64_t num = 0, at = 0;
        for (std::size_t k = t; k > 0; --k) {
            num = ring.add(num, ring.mul(q[k - 1], values[k - 1]));
            at = ring.add(ring.mul(at, b), q[k - 1]);
        }
        const uint64_t den = ring.mul(at, b);
        if (den == 0) return std::nullopt;
        c[i] = ring.mul(num, ring.inv(den));
    }
    return c;
}

std::optional<SparseModularPoly> sparse_gcd_from_form(const ModularRing& ring, const SparseModularPoly& A,
                                                      const SparseModularPoly& B, const SparseModularPoly& form,
                                                      std::mt19937_64& rng) {
    if (A.is_zero() || B.is_zero() || form.is_zero() || form.nvars < 2 || A.nvars != form.nvars ||
        B.nvars != form.nvars)
        return std::nullopt;
    const FormRuns runs = runs_of(form);
    const std::optional<Plan> plan = plan_for(runs);
    if (!plan) return std::nullopt;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Attempt a = interpolate_at_random_point(ring, A, B, form, runs, *plan, rng);
        if (a.outcome == Outcome::kDone) return std::move(a.gcd);
        if (a.outcome == Outcome::kWrongForm) return std::nullopt;
    }
    return std::nullopt;
}

std::size_t sparse_gcd_cost(const SparseModularPoly& form, std::size_t a_terms, std::size_t b_terms,
                            uint32_t a_degree, uint32_t b_degree) {
    const FormRuns runs = runs_of(form);
    const std::optional<Plan> plan = plan_for(runs);
    if (!plan) return static_cast<std::size_t>(-1);
    const std::size_t n = plan->points + 1;
    std::size_t cost = n * (a_terms + b_terms + (a_degree + std::size_t{1}) * (b_degree + std::size_t{1}));
    for (std::size_t r = 0; r < runs.count(); ++r) cost += 3 * runs.size(r) * runs.size(r);
    cost += n * plan->unknowns * plan->unknowns;
    return cost;
}

}  // namespace tovalix
