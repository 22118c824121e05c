// The invariant form of a simple Lie algebra in the basis of its simple roots.
#include "groups/lie_form.h"

#include "matrix/inverse.h"

namespace tovalix {

std::vector<Rational> squared_root_lengths(const LieType& type) {
    // simple_root_lengths scales G2 by three to stay integral.
    const std::vector<std::int64_t> scaled = simple_root_lengths(type);
    std::vector<Rational> lengths;
    // Only G2 lengths are divided by three, which undoes the integral scaling. Every other type
    // keeps its integer lengths.
    for (std::int64_t d : scaled) lengths.push_back(type.letter == 'G' ? Rational(static_cast<long>(d), 3L) : Rational(static_cast<long>(d)));
    return lengths;
}

RationalMatrix lie_form_matrix(const LieType& type) {
    const CartanMatrix a = cartan_matrix(type);
    const std::vector<Rational> d = squared_root_lengths(type);
    const std::size_t n = a.size();
    RationalMatrix m(n, n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) m.at(i, j) = Rational(static_cast<long>(a[i][j])) * d[j] / Rational(2L);
    return m;
}

std::vector<WeightCoordinates> fundamental_weights(const LieType& type) {
    const RationalMatrix m = lie_form_matrix(type);
    const RationalMatrix inv = inverse(m);
    const std::vector<Rational> d = squared_root_lengths(type);
    const std::size_t n = m.rows();
    std::vector<WeightCoordinates> w(n, WeightCoordinates(n));
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) w[j][i] = inv.at(i, j) * d[j] / Rational(2L);
    return w;
}

Rational weight_inner_product(const RationalMatrix& form, const WeightCoordinates& x, const WeightCoordinates& y) {
    Rational sum;
    for (std::size_t j = 0; j < x.size(); ++j) {
        // Zero coordinates are skipped, because the fundamental weights and the simple roots have
        // mostly zero entries.
        if (x[j].is_zero()) continue;
        for (std::size_t i = 0; i < y.size(); ++i) sum = sum + x[j] * form.at(j, i) * y[i];
    }
    return sum;
}

Rational coroot_pairing(const RationalMatrix& form, const WeightCoordinates& root, const Rational& root_length,
                        const WeightCoordinates& x) {
    // The squared length of the root must be nonzero, because it is the divisor.
    return Rational(2L) * weight_inner_product(form, x, root) / root_length;
}

std::vector<long long> weight_dynkin_labels(const RationalMatrix& form, const std::vector<Rational>& lengths,
                                            const WeightCoordinates& x) {
    std::vector<long long> labels;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        Rational sum;
        for (std::size_t k = 0; k < x.size(); ++k) sum = sum + x[k] * form.at(k, i);
        // Each label is twice the i-th entry of x·M divided by (a_i, a_i). For the A1 weight 1/2
        // this is 2·(1/2·2)/2 = 1.
        const Rational v = Rational(2L) * sum / lengths[i];
        // A numerator that does not fit in a long also gives 1000000, just as a label that is not
        // an integer does.
        labels.push_back(v.is_integer() && v.numerator().fits_slong_p() ? v.numerator().get_si() : 1000000);
    }
    return labels;
}

}  // namespace tovalix
