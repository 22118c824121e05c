// Rational: exact rational number, normalised, with cached text and hash. Values whose numerator
// and denominator fit one machine word each live inline (no allocation); larger ones in GMP integers.
#pragma once

#include <gmpxx.h>

#include <atomic>
#include <climits>
#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace tovalix {

class Rational {
public:
    // Property bits; several may be set at once.
    static constexpr uint8_t kZeroBit = 1;
    static constexpr uint8_t kOneBit = 2;
    static constexpr uint8_t kIntegerBit = 4;
    static constexpr uint8_t kMinusOneBit = 8;
    static constexpr uint8_t kOneHalfBit = 16;
    static constexpr uint8_t kTwoBit = 32;
    static constexpr uint8_t kMinusOneHalfBit = 64;

    Rational() noexcept;
    Rational(long n);
    // Any other integral type (int, unsigned long, ...), exactly.
    template <std::integral T>
        requires(!std::same_as<T, long> && !std::same_as<T, bool>)
    Rational(T n) : Rational(from_integral(n)) {}
    // num/den in lowest terms; Error 201 "zero denominator" when den is 0.
    Rational(long num, long den);
    // Takes both integers over (the caller's are left as zeros); normalises.
    // Error 201 "zero denominator" when den is 0.
    Rational(mpz_class&& num, mpz_class&& den);
    // Copies both integers; otherwise as above.
    Rational(const mpz_class& num, const mpz_class& den);
    explicit Rational(const mpz_class& n);
    explicit Rational(mpz_class&& n);
    // The exact binary value of a finite double; Error 200 for NaN or infinity.
    explicit Rational(double x);

    Rational(const Rational& other);
    Rational(Rational&& other) noexcept;
    Rational& operator=(const Rational& other);
    Rational& operator=(Rational&& other) noexcept;
    ~Rational();

    // Read-only views; valid while this value is alive and unchanged.
    const mpz_class& numerator() const noexcept { return *reinterpret_cast<const mpz_class*>(&num_); }
    const mpz_class& denominator() const noexcept { return *reinterpret_cast<const mpz_class*>(&den_); }

    uint8_t bits() const noexcept { return bits_; }
    bool is_zero() const noexcept { return bits_ & kZeroBit; }
    bool is_one() const noexcept { return bits_ & kOneBit; }
    bool is_integer() const noexcept { return bits_ & kIntegerBit; }
    bool is_minus_one() const noexcept { return bits_ & kMinusOneBit; }
    bool is_one_half() const noexcept { return bits_ & kOneHalfBit; }
    bool is_two() const noexcept { return bits_ & kTwoBit; }
    bool is_minus_one_half() const noexcept { return bits_ & kMinusOneHalfBit; }
    bool is_negative() const noexcept { return num_._mp_size < 0; }
    bool is_positive() const noexcept { return num_._mp_size > 0; }
    // -1, 0 or 1.
    int sign() const noexcept {
        int s = num_._mp_size;
        return (s > 0) - (s < 0);
    }

    // "n" or "n/d" in base 10; cached.
    std::string to_string() const;
    // 64-bit hash; cached.
    uint64_t hash() const;
    // The same hash, without touching the cache.
    uint64_t compute_hash() const;
    bool text_cached() const noexcept { return text_state_.load(std::memory_order_acquire) == kReady; }
    bool hash_cached() const noexcept { return hash_state_.load(std::memory_order_acquire) == kReady; }

    // Numerator and denominator each converted to double (truncating), then divided;
    // Error 300 when either has more than 1020 significant bits.
    double to_double() const;
    // As to_double, but returns false (out unchanged) instead of throwing.
    bool try_to_double(double& out) const;

    // Negative, zero or positive as a <, ==, > b.
    static int compare(const Rational& a, const Rational& b);

    // |x|, 1/x (Error 201 "division by zero" for 0).
    Rational abs() const;
    Rational reciprocal() const;

    Rational& operator+=(const Rational& b);
    Rational& operator-=(const Rational& b);
    Rational& operator*=(const Rational& b);
    Rational& operator/=(const Rational& b);

    // Shared constants 0 and 1 (text and hash cached).
    static const Rational& zero();
    static const Rational& one();

private:
    struct Trusted {};
    // Takes integers already in lowest terms with a positive denominator.
    Rational(Trusted, mpz_class&& num, mpz_class&& den) noexcept;
    template <std::integral T>
    static Rational from_integral(T n) {
        if constexpr (std::is_signed_v<T>) {
            return Rational(static_cast<long>(n));
        } else {
            if (n <= static_cast<unsigned long>(LONG_MAX)) return Rational(static_cast<long>(n));
            mpz_class z;
            mpz_set_ui(z.get_mpz_t(), static_cast<unsigned long>(n));
            return Rational(std::move(z));
        }
    }
    void classify() noexcept;

    friend Rational operator+(const Rational& a, const Rational& b);
    friend Rational operator-(const Rational& a, const Rational& b);
    friend Rational operator*(const Rational& a, const Rational& b);
    friend Rational operator/(const Rational& a, const Rational& b);
    friend Rational operator-(const Rational& a);
    friend Rational rational_pow(const Rational& base, uint64_t exponent);
    friend class RationalOps;

    // Representation. Inline: both integers are views (allocation count 0, so
    // GMP never frees or writes them) of the two words of slot_. Otherwise
    // num_ is a GMP integer, den_ a GMP integer or a view of a shared word 1,
    // and slot_ holds the text and hash caches. A value that fits is always inline.
    bool on_heap() const noexcept { return num_._mp_d != slot_.limbs; }
    // Sets an inline value (the previous heap parts, if any, already released).
    void set_inline(int num_size, uint64_t num, uint64_t den) noexcept {
        slot_.limbs[0] = num;
        slot_.limbs[1] = den;
        num_._mp_alloc = 0;
        num_._mp_size = num_size;
        num_._mp_d = slot_.limbs;
        den_._mp_alloc = 0;
        den_._mp_size = 1;
        den_._mp_d = slot_.limbs + 1;
    }
    void release() noexcept;
    // The value n/d (lowest terms, d > 0): copied, or taken over (n and d are
    // left as valid integers), replacing an inline zero.
    void assign_copy(mpz_srcptr n, mpz_srcptr d);
    void adopt(mpz_ptr n, mpz_ptr d) noexcept;
    void set_i128(__int128 n, unsigned __int128 d);
    void steal_from(Rational& o) noexcept;
    void copy_value_from(const Rational& o);

    __mpz_struct num_;
    __mpz_struct den_;
    union Slot {
        mp_limb_t limbs[2];
        struct {
            std::string* text;
            uint64_t hash;
        } cache;
    };
    mutable Slot slot_;
    uint8_t bits_;
    // Cache states: empty, being filled by one thread, ready. Filling is claimed
    // by one thread at a time, so values shared between threads may have
    // to_string and hash called concurrently. Inline values keep only the
    // state (their text and hash are recomputed, which is cheap).
    static constexpr uint8_t kEmpty = 0, kFilling = 1, kReady = 2;
    void copy_caches_from(const Rational& o);
    void clear_caches() noexcept;

    mutable std::atomic<uint8_t> hash_state_{kEmpty};
    mutable std::atomic<uint8_t> text_state_{kEmpty};
};

Rational operator+(const Rational& a, const Rational& b);
Rational operator-(const Rational& a, const Rational& b);
Rational operator*(const Rational& a, const Rational& b);
// Error 201 "division by zero" when b is 0.
Rational operator/(const Rational& a, const Rational& b);
Rational operator-(const Rational& a);

bool operator==(const Rational& a, const Rational& b);
inline bool operator<(const Rational& a, const Rational& b) { return Rational::compare(a, b) < 0; }
inline bool operator>(const Rational& a, const Rational& b) { return Rational::compare(a, b) > 0; }
inline bool operator<=(const Rational& a, const Rational& b) { return Rational::compare(a, b) <= 0; }
inline bool operator>=(const Rational& a, const Rational& b) { return Rational::compare(a, b) >= 0; }

// The largest exponent to which a number or a polynomial is raised: the
// one cap on exponents, whatever is being powered.
inline constexpr uint64_t kMaxPowerExponent = 2147483647;

// base^exponent. Error 300 when the exponent exceeds kMaxPowerExponent or the
// result would exceed about a million bits.
Rational rational_pow(const Rational& base, uint64_t exponent);

// Reads "n" or "n/d" (GMP base-0 integers); Error 101 on any failure.
Rational parse_rational_literal(std::string_view text);

std::ostream& operator<<(std::ostream& os, const Rational& r);

}  // namespace tovalix

template <>
struct std::hash<tovalix::Rational> {
    std::size_t operator()(const tovalix::Rational& r) const { return r.hash(); }
};
