// Rational: construction, normalisation, text, hash, double conversion and literal reading.
#include "base/rational.h"

#include <cmath>
#include <ostream>

#include "base/error.h"
#include "base/rational_detail.h"
#include "base/scratch_mpz.h"

namespace tovalix {

using namespace rational_detail;

Rational::Rational() noexcept : den_(1), bits_(kZeroBit | kIntegerBit) {}

Rational::Rational(long n) : num_(n), den_(1) {
    switch (n) {
        case 0: bits_ = kZeroBit | kIntegerBit; break;
        case 1: bits_ = kOneBit | kIntegerBit; break;
        case 2: bits_ = kTwoBit | kIntegerBit; break;
        case -1: bits_ = kMinusOneBit | kIntegerBit; break;
        default: bits_ = kIntegerBit; break;
    }
}

Rational::Rational(long num, long den) : bits_(0) {
    if (den == 0) throw Error(error_code::kDivisionByZero, "zero denominator");
    // Work in 128 bits so that LONG_MIN / -1 and friends cannot overflow.
    __int128 n = num, d = den;
    if (d < 0) { n = -n; d = -d; }
    uint64_t an = static_cast<uint64_t>(n < 0 ? -n : n);
    uint64_t g = gcd64(an, static_cast<uint64_t>(d));
    if (g > 1) { n /= static_cast<__int128>(g); d /= static_cast<__int128>(g); }
    mpz_set_int128(num_.get_mpz_t(), n);
    mpz_set_int128(den_.get_mpz_t(), d);
    classify();
}

Rational::Rational(mpz_class&& num, mpz_class&& den) : bits_(0) {
    mpz_swap(num_.get_mpz_t(), num.get_mpz_t());
    mpz_swap(den_.get_mpz_t(), den.get_mpz_t());
    mpz_set_ui(num.get_mpz_t(), 0);
    mpz_set_ui(den.get_mpz_t(), 0);
    normalize();
    classify();
}

Rational::Rational(const mpz_class& num, const mpz_class& den) : num_(num), den_(den), bits_(0) {
    normalize();
    classify();
}

Rational::Rational(const mpz_class& n) : num_(n), den_(1), bits_(0) { classify(); }

Rational::Rational(mpz_class&& n) : den_(1), bits_(0) {
    mpz_swap(num_.get_mpz_t(), n.get_mpz_t());
    mpz_set_ui(n.get_mpz_t(), 0);
    classify();
}

Rational::Rational(double x) : den_(1), bits_(0) {
    if (!std::isfinite(x)) {
        throw Error(error_code::kDomainError,
                    std::string("non-finite double has no rational value: ") +
                        (std::isnan(x) ? "nan" : (x > 0 ? "inf" : "-inf")));
    }
    if (x != 0.0) {
        mpq_t q;
        mpq_init(q);
        mpq_set_d(q, x);
        mpz_swap(num_.get_mpz_t(), mpq_numref(q));
        mpz_swap(den_.get_mpz_t(), mpq_denref(q));
        mpq_clear(q);
        normalize();
    }
    classify();
}

Rational::Rational(Trusted, mpz_class&& num, mpz_class&& den) noexcept : bits_(0) {
    mpz_swap(num_.get_mpz_t(), num.get_mpz_t());
    mpz_swap(den_.get_mpz_t(), den.get_mpz_t());
    classify();
}

Rational::Rational(const Rational& o)
    : num_(o.num_), den_(o.den_), bits_(o.bits_) {
    copy_caches_from(o);
}

void Rational::copy_caches_from(const Rational& o) {
    if (o.text_state_.load(std::memory_order_acquire) == kReady) {
        text_ = o.text_;
        text_state_.store(kReady, std::memory_order_release);
    } else {
        text_.clear();
        text_state_.store(kEmpty, std::memory_order_relaxed);
    }
    if (o.hash_state_.load(std::memory_order_acquire) == kReady) {
        hash_ = o.hash_;
        hash_state_.store(kReady, std::memory_order_release);
    } else {
        hash_state_.store(kEmpty, std::memory_order_relaxed);
    }
}

void Rational::clear_caches() noexcept {
    text_.clear();
    text_state_.store(kEmpty, std::memory_order_relaxed);
    hash_state_.store(kEmpty, std::memory_order_relaxed);
}

Rational::Rational(Rational&& o) noexcept
    : bits_(o.bits_), text_(std::move(o.text_)), hash_(o.hash_),
      hash_state_(o.hash_state_.load(std::memory_order_acquire)),
      text_state_(o.text_state_.load(std::memory_order_acquire)) {
    mpz_swap(num_.get_mpz_t(), o.num_.get_mpz_t());
    mpz_swap(den_.get_mpz_t(), o.den_.get_mpz_t());
    // The source is left as 0/1 with invalid caches.
    mpz_set_ui(o.den_.get_mpz_t(), 1);
    o.bits_ = kZeroBit | kIntegerBit;
    o.clear_caches();
}

Rational& Rational::operator=(const Rational& o) {
    if (this == &o) return *this;
    num_ = o.num_;
    den_ = o.den_;
    bits_ = o.bits_;
    copy_caches_from(o);
    return *this;
}

Rational& Rational::operator=(Rational&& o) noexcept {
    if (this == &o) return *this;
    mpz_swap(num_.get_mpz_t(), o.num_.get_mpz_t());
    mpz_swap(den_.get_mpz_t(), o.den_.get_mpz_t());
    bits_ = o.bits_;
    text_ = std::move(o.text_);
    hash_ = o.hash_;
    hash_state_.store(o.hash_state_.load(std::memory_order_acquire), std::memory_order_release);
    text_state_.store(o.text_state_.load(std::memory_order_acquire), std::memory_order_release);
    mpz_set_ui(o.num_.get_mpz_t(), 0);
    mpz_set_ui(o.den_.get_mpz_t(), 1);
    o.bits_ = kZeroBit | kIntegerBit;
    o.clear_caches();
    return *this;
}

Rational::~Rational() = default;

void Rational::normalize() {
    mpz_ptr n = num_.get_mpz_t();
    mpz_ptr d = den_.get_mpz_t();
    if (d->_mp_size == 0) throw Error(error_code::kDivisionByZero, "zero denominator");
    if (d->_mp_size == 1 && d->_mp_d[0] == 1) return;
    if (n->_mp_size == 0) {
        mpz_set_ui(d, 1);
        return;
    }
    if (d->_mp_size < 0) {
        mpz_neg(n, n);
        mpz_neg(d, d);
    }
    if ((n->_mp_size == 1 || n->_mp_size == -1) && d->_mp_size == 1) {
        uint64_t g = gcd64(n->_mp_d[0], d->_mp_d[0]);
        if (g != 1) {
            // One-limb exact division keeps the sign of n.
            n->_mp_d[0] /= g;
            d->_mp_d[0] /= g;
        }
        return;
    }
    ScratchMpz g;
    mpz_gcd(g, n, d);
    if (mpz_cmp_ui(g, 1) != 0) {
        mpz_divexact(n, n, g);
        mpz_divexact(d, d, g);
    }
}

void Rational::classify() noexcept {
    mpz_srcptr n = num_.get_mpz_t();
    mpz_srcptr d = den_.get_mpz_t();
    uint8_t b = 0;
    bool den_one = d->_mp_size == 1 && d->_mp_d[0] == 1;
    if (den_one) {
        b = kIntegerBit;
        if (n->_mp_size == 0) {
            b |= kZeroBit;
        } else if (n->_mp_size == 1) {
            if (n->_mp_d[0] == 1) b |= kOneBit;
            else if (n->_mp_d[0] == 2) b |= kTwoBit;
        } else if (n->_mp_size == -1 && n->_mp_d[0] == 1) {
            b |= kMinusOneBit;
        }
    } else if (d->_mp_size == 1 && d->_mp_d[0] == 2 && (n->_mp_size == 1 || n->_mp_size == -1) &&
               n->_mp_d[0] == 1) {
        b = n->_mp_size == 1 ? kOneHalfBit : kMinusOneHalfBit;
    }
    bits_ = b;
}

std::string Rational::to_string() const {
    if (text_state_.load(std::memory_order_acquire) == kReady) return text_;
    std::string t = num_.get_str(10);
    if (!(bits_ & kIntegerBit)) {
        t += '/';
        t += den_.get_str(10);
    }
    uint8_t expected = kEmpty;
    if (text_state_.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
        text_ = t;
        text_state_.store(kReady, std::memory_order_release);
    }
    return t;
}

namespace {

uint64_t hash_integer(mpz_srcptr v) {
    int size = v->_mp_size;
    int asize = size < 0 ? -size : size;
    if (asize == 0) return 0;
    if (asize == 1) {
        uint64_t limb = v->_mp_d[0];
        // Fits a signed 32-bit int: |v| <= 2^31 - 1, or v == -2^31.
        if (limb <= 0x7fffffffu || (size < 0 && limb == 0x80000000u))
            return limb * 0x9e3779b97f4a7c15ull;
    }
    uint64_t h = 0x14650fb0739d0383ull;
    // GMP limbs are 64-bit little-endian-ordered words, as mpz_export(order -1, size 8) gives.
    for (int i = 0; i < asize; ++i) {
        h ^= v->_mp_d[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t fmix64(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

}  // namespace

uint64_t Rational::compute_hash() const {
    return fmix64(hash_integer(den_.get_mpz_t())) ^ hash_integer(num_.get_mpz_t());
}

uint64_t Rational::hash() const {
    if (hash_state_.load(std::memory_order_acquire) == kReady) return hash_;
    uint64_t h = compute_hash();
    uint8_t expected = kEmpty;
    if (hash_state_.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
        hash_ = h;
        hash_state_.store(kReady, std::memory_order_release);
    }
    return h;
}

bool Rational::try_to_double(double& out) const {
    if (bits_ & kZeroBit) {
        out = 0.0;
        return true;
    }
    if (mpz_sizeinbase(num_.get_mpz_t(), 2) > 1020 || mpz_sizeinbase(den_.get_mpz_t(), 2) > 1020)
        return false;
    out = mpz_get_d(num_.get_mpz_t()) / mpz_get_d(den_.get_mpz_t());
    return true;
}

double Rational::to_double() const {
    double out = 0.0;
    if (!try_to_double(out))
        throw Error(error_code::kResourceLimit, "rational magnitude too large for double conversion");
    return out;
}

Rational Rational::abs() const {
    if (!is_negative()) return *this;
    return -*this;
}

Rational Rational::reciprocal() const {
    if (is_zero()) throw Error(error_code::kDivisionByZero, "division by zero");
    mpz_class n = den_, d = num_;
    if (d < 0) {
        mpz_neg(n.get_mpz_t(), n.get_mpz_t());
        mpz_neg(d.get_mpz_t(), d.get_mpz_t());
    }
    return Rational(Trusted{}, std::move(n), std::move(d));
}

Rational& Rational::operator+=(const Rational& b) { return *this = *this + b; }
Rational& Rational::operator-=(const Rational& b) { return *this = *this - b; }
Rational& Rational::operator*=(const Rational& b) { return *this = *this * b; }
Rational& Rational::operator/=(const Rational& b) { return *this = *this / b; }

const Rational& Rational::zero() {
    static const Rational z = [] {
        Rational r;
        r.to_string();
        r.hash();
        return r;
    }();
    return z;
}

const Rational& Rational::one() {
    static const Rational o = [] {
        Rational r(1L);
        r.to_string();
        r.hash();
        return r;
    }();
    return o;
}

Rational parse_rational_literal(std::string_view text) {
    const std::string whole(text);
    auto invalid = [&]() { return Error(error_code::kParseError, "invalid rational literal: " + whole); };
    if (text.empty()) throw Error(error_code::kParseError, "empty rational literal");
    try {
        std::size_t slash = text.find('/');
        if (slash == std::string_view::npos) {
            std::size_t i = (text[0] == '-') ? 1 : 0;
            if (i == text.size()) throw invalid();
            for (; i < text.size(); ++i) {
                if (text[i] < '0' || text[i] > '9')
                    throw Error(error_code::kParseError, "invalid character in integer: " + whole);
            }
            mpz_class n;
            if (mpz_set_str(n.get_mpz_t(), whole.c_str(), 0) != 0) throw invalid();
            return Rational(std::move(n));
        }
        std::string num_text = whole.substr(0, slash);
        std::string den_text = whole.substr(slash + 1);
        if (num_text.empty() || den_text.empty())
            throw Error(error_code::kParseError, "empty numerator or denominator: " + whole);
        mpz_class n, d;
        if (mpz_set_str(n.get_mpz_t(), num_text.c_str(), 0) != 0) throw invalid();
        if (mpz_set_str(d.get_mpz_t(), den_text.c_str(), 0) != 0) throw invalid();
        if (d == 0) throw Error(error_code::kParseError, "zero denominator in literal: " + whole);
        return Rational(std::move(n), std::move(d));
    } catch (const Error&) {
        throw;
    } catch (const std::exception&) {
        throw invalid();
    }
}

std::ostream& operator<<(std::ostream& os, const Rational& r) { return os << r.to_string(); }

}  // namespace tovalix
