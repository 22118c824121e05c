// The extended Euclidean algorithm over a field, for any polynomial type.
#pragma once

#include <utility>

#include "base/deadline.h"

namespace tovalix {

// Runs the remainder sequence of a = r0 and b = r1 with the cofactors that
// start as (s0, t0) = (1, 0) and (s1, t1) = (0, 1), keeping s_i a + t_i b =
// r_i at every step; on return r1 is zero and r0 is the last nonzero
// remainder (a gcd up to a unit). The caller supplies the ring's operations:
// is_zero(p); divide(x, y, q, r) with x = q y + r and deg r < deg y;
// sub_mul(x, q, y) = x - q y. Polls the thread's deadline once per step.
template <class P, class IsZero, class Divide, class SubMul>
void extended_euclid(P& r0, P& r1, P& s0, P& s1, P& t0, P& t1, IsZero&& is_zero, Divide&& divide,
                     SubMul&& sub_mul) {
    while (!is_zero(r1)) {
        check_wall_clock_limit();
        P q, r;
        divide(r0, r1, q, r);
        P s2 = sub_mul(s0, q, s1);
        P t2 = sub_mul(t0, q, t1);
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::move(s1);
        s1 = std::move(s2);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
}

}  // namespace tovalix
