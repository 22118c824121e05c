// Values of the modular forms E4, E6, Δ, of Dedekind's η and of Klein's j at a point τ of
// the upper half plane, complex, after the walk of τ into the fundamental domain.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "numeric/complex_evaluation.h"

namespace tovalix {

// The walk of τ (Im τ > 0) into the fundamental domain |Re τ| <= 1/2,
// |τ| >= 1 by the generators T^-n (τ -> τ - n) and S (τ -> -1/τ). Each step
// is recorded so that a form of weight k, or η with its multiplier, can be
// carried back: for S at τ_j, f(τ_j) = f(-1/τ_j)/τ_j^k; η(τ_j) =
// η(-1/τ_j)/√(-iτ_j); for T^-n, η(τ_j) = e^(πin/12) η(τ_j - n).
struct ModularStep {
    long shift = 0;  // n of T^-n, or 0 for S
    bool invert = false;
    ComplexBigFloat tau_before;
};
struct ModularReduction {
    ComplexBigFloat tau;  // in the fundamental domain
    std::vector<ModularStep> steps;
};
// Error 200 when Im τ <= 0 or τ is not finite; Error 300 when the walk does
// not end within its step cap (τ too close to the real axis for the precision).
ModularReduction reduce_to_fundamental_domain(const ComplexBigFloat& tau, std::size_t precision);

// E4(τ) = 1 + 240 Σ σ3(n) q^n, E6(τ) = 1 - 504 Σ σ5(n) q^n, Δ(τ) = q Π (1 - q^n)^24,
// η(τ) = q^(1/24) Π (1 - q^n), j(τ) = E4^3/Δ, q = e^(2πiτ), to `precision`
// bits (0 means 256): τ is reduced to the fundamental domain, where the
// theta constants of nome e^(iπτ), |e^(iπτ)| <= e^(-π√3/2), give
//   E4 = (θ2^8 + θ3^8 + θ4^8)/2,  E6 = (θ2^4 + θ3^4)(θ3^4 + θ4^4)(θ4^4 - θ2^4)/2,
//   Δ = (θ2 θ3 θ4)^8/256,  j = 32 (θ2^8 + θ3^8 + θ4^8)^3/(θ2 θ3 θ4)^8,
// and η by Euler's pentagonal series; the values are carried back along the walk.
// Errors as for reduce_to_fundamental_domain.
ComplexBigFloat eisenstein_e4_at(const ComplexBigFloat& tau, std::size_t precision);
ComplexBigFloat eisenstein_e6_at(const ComplexBigFloat& tau, std::size_t precision);
ComplexBigFloat modular_discriminant_at(const ComplexBigFloat& tau, std::size_t precision);
ComplexBigFloat dedekind_eta_at(const ComplexBigFloat& tau, std::size_t precision);
ComplexBigFloat klein_j_at(const ComplexBigFloat& tau, std::size_t precision);

// The functions of a point of the upper half plane that expressions name:
// DedekindEta(τ) and KleinJ(τ), one operand each. η never vanishes
// (`nonvanishing`): it is computed to a relative precision, so its rounding
// noise lies in the scale of its own value, and a 0 can only be an
// underflow. j = 1728 E4^3/(E4^3 - E6^2) is formed in the scale of 1728
// (`noise_exponent`, the binary exponent of that scale), so that a j at or
// near a zero (τ = e^(2πi/3)) carries noise of about 2^(11 - precision) in
// both parts.
struct ModularFunction {
    ComplexBigFloat (*value)(const ComplexBigFloat& tau, std::size_t precision);
    bool nonvanishing;
    long noise_exponent;
};
// The function of this name and operand count, or none.
const ModularFunction* find_modular_function(const std::string& name, std::size_t arity);

}  // namespace tovalix
