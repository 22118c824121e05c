// Rational: construction, normalisation, text, hash, double conversion and literal reading.
#include "base/rational.h"

#include <cmath>
#include <ostream>

#include "base/decimal_text.h"
#include "base/error.h"
#include "base/hash_mix.h"
#include "base/rational_detail.h"
#include "base/scratch_mpz.h"

namespace tovalix {

using namespace rational_detail;

namespace {

// The denominator of heap integers: a view of this word, never freed or written.
const mp_limb_t kOneLimb = 1;

// True only for exactly +1: a positive size of one limb whose value is 1.
inline bool is_mpz_one(mpz_srcptr z) noexcept { return z->_mp_size == 1 && z->_mp_d[0] == 1; }

// Makes z a view of kOneLimb. An allocation count of 0 keeps GMP from freeing or reallocating it,
// and release() skips it, so the shared word is never written.
inline void set_one_view(__mpz_struct& z) noexcept {
    z._mp_alloc = 0;
    z._mp_size = 1;
    z._mp_d = const_cast<mp_limb_t*>(&kOneLimb);
}

// n/d in lowest terms with d > 0, in place; Error 201 "zero denominator" when d is 0.
void normalize_pair(mpz_ptr n, mpz_ptr d) {
    if (d->_mp_size == 0) throw Error(ErrorCode::kDivisionByZero, "zero denominator");
    // A denominator of exactly 1 is already in lowest terms, whatever n is.
    if (is_mpz_one(d)) return;
    if (n->_mp_size == 0) {
        mpz_set_ui(d, 1);
        return;
    }
    // Moving the sign to the numerator keeps d positive; for example 3/-6 becomes -3/6, which then
    // reduces to -1/2.
    if (d->_mp_size < 0) {
        mpz_neg(n, n);
        mpz_neg(d, d);
    }
    if (one_limb(n) && d->_mp_size == 1) {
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

}  // namespace

// Frees only heap parts. Inline values own nothing, and an integer with allocation count 0 is a
// view (such as den_ on kOneLimb) that must not be cleared. The text pointer may be null, which
// delete accepts.
void Rational::release() noexcept {
    if (!on_heap()) return;
    delete slot_.cache.text;
    if (num_._mp_alloc != 0) mpz_clear(&num_);
    if (den_._mp_alloc != 0) mpz_clear(&den_);
}

// Small values go inline. Otherwise n is copied, and d is copied too unless it is 1, in which case
// den_ views the shared word. If copying d throws, nn is cleared and *this keeps its inline zero.
void Rational::assign_copy(mpz_srcptr n, mpz_srcptr d) {
    if (one_limb(n) && d->_mp_size == 1) {
        set_inline(n->_mp_size, n->_mp_size == 0 ? 0 : n->_mp_d[0], d->_mp_d[0]);
        return;
    }
    __mpz_struct nn, dd;
    mpz_init_set(&nn, n);
    if (is_mpz_one(d)) {
        set_one_view(dd);
    } else {
        try {
            mpz_init_set(&dd, d);
        } catch (...) {
            mpz_clear(&nn);
            throw;
        }
    }
    // The members are written only after both copies succeed. The cache fields share the union
    // with the inline limbs, so they are reset afterwards to an empty text and a zero hash.
    num_ = nn;
    den_ = dd;
    slot_.cache.text = nullptr;
    slot_.cache.hash = 0;
}

// Takes the limbs of n and d by copying their structs, then re-initialises the sources so the
// caller's objects no longer own those limbs and nothing is freed twice. On the inline path, and
// for a d equal to 1, the sources keep their values and their storage.
void Rational::adopt(mpz_ptr n, mpz_ptr d) noexcept {
    if (one_limb(n) && d->_mp_size == 1) {
        set_inline(n->_mp_size, n->_mp_size == 0 ? 0 : n->_mp_d[0], d->_mp_d[0]);
        return;
    }
    num_ = *n;
    mpz_init(n);
    if (is_mpz_one(d)) {
        set_one_view(den_);
    } else {
        den_ = *d;
        mpz_init(d);
    }
    slot_.cache.text = nullptr;
    slot_.cache.hash = 0;
}

// The value is stored inline when both magnitudes fit 64 bits, with the sign carried as size -1, 0
// or 1. Otherwise both go through GMP integers and adopt.
void Rational::set_i128(__int128 n, unsigned __int128 d) {
    // Negating in unsigned 128 bits gives the magnitude even for the most negative value.
    unsigned __int128 an = n < 0 ? -static_cast<unsigned __int128>(n) : static_cast<unsigned __int128>(n);
    if ((an >> 64) == 0 && (d >> 64) == 0) {
        set_inline(n == 0 ? 0 : (n < 0 ? -1 : 1), static_cast<uint64_t>(an), static_cast<uint64_t>(d));
        return;
    }
    mpz_class a, b;
    mpz_set_int128(a.get_mpz_t(), n);
    mpz_set_int128(b.get_mpz_t(), static_cast<__int128>(d));
    adopt(a.get_mpz_t(), b.get_mpz_t());
}

// A heap source's structs and cache slot are taken bitwise. An inline source is rebuilt with
// set_inline, because its views point into o.slot_ and copying them would alias o.
void Rational::steal_from(Rational& o) noexcept {
    bits_ = o.bits_;
    hash_state_.store(o.hash_state_.load(std::memory_order_acquire), std::memory_order_relaxed);
    text_state_.store(o.text_state_.load(std::memory_order_acquire), std::memory_order_relaxed);
    if (o.on_heap()) {
        num_ = o.num_;
        den_ = o.den_;
        slot_ = o.slot_;
    } else {
        set_inline(o.num_._mp_size, o.slot_.limbs[0], o.slot_.limbs[1]);
    }
    // The source is left as 0/1 with invalid caches.
    o.set_inline(0, 0, 1);
    // Resetting o to an inline 0 means its later release() frees nothing that now belongs here.
    o.bits_ = kZeroBit | kIntegerBit;
    o.hash_state_.store(kEmpty, std::memory_order_relaxed);
    o.text_state_.store(kEmpty, std::memory_order_relaxed);
}

// Copies the value, the property bits and the caches. A heap source yields a heap copy, and its
// text cache is duplicated rather than shared.
void Rational::copy_value_from(const Rational& o) {
    bits_ = o.bits_;
    if (!o.on_heap()) {
        set_inline(o.num_._mp_size, o.slot_.limbs[0], o.slot_.limbs[1]);
    } else {
        assign_copy(&o.num_, &o.den_);
    }
    copy_caches_from(o);
}

Rational::Rational() noexcept : bits_(kZeroBit | kIntegerBit) { set_inline(0, 0, 1); }

Rational::Rational(long n) {
    uint64_t mag = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    set_inline(n == 0 ? 0 : (n < 0 ? -1 : 1), mag, 1);
    switch (n) {
        case 0: bits_ = kZeroBit | kIntegerBit; break;
        case 1: bits_ = kOneBit | kIntegerBit; break;
        case 2: bits_ = kTwoBit | kIntegerBit; break;
        case -1: bits_ = kMinusOneBit | kIntegerBit; break;
        default: bits_ = kIntegerBit; break;
    }
}

Rational::Rational(long num, long den) : bits_(0) {
    // Each constructor first sets an inline 0/1, which is the state that assign_copy, adopt and
    // set_i128 expect to replace.
    set_inline(0, 0, 1);
    if (den == 0) throw Error(ErrorCode::kDivisionByZero, "zero denominator");
    // Work in 128 bits so that LONG_MIN / -1 and friends cannot overflow.
    __int128 n = num, d = den;
    // Example: LONG_MIN/-1 becomes 2^63/1 here, and that magnitude still fits the inline word with
    // size 1.
    if (d < 0) { n = -n; d = -d; }
    uint64_t an = static_cast<uint64_t>(n < 0 ? -n : n);
    uint64_t g = gcd64(an, static_cast<uint64_t>(d));
    if (g > 1) { n /= static_cast<__int128>(g); d /= static_cast<__int128>(g); }
    set_i128(n, static_cast<unsigned __int128>(d));
    classify();
}

Rational::Rational(mpz_class&& num, mpz_class&& den) : bits_(0) {
    set_inline(0, 0, 1);
    normalize_pair(num.get_mpz_t(), den.get_mpz_t());
    adopt(num.get_mpz_t(), den.get_mpz_t());
    // On the inline path adopt leaves the caller's integers untouched, so they are zeroed here to
    // keep the documented contract in both cases.
    mpz_set_ui(num.get_mpz_t(), 0);
    mpz_set_ui(den.get_mpz_t(), 0);
    classify();
}

Rational::Rational(const mpz_class& num, const mpz_class& den) : bits_(0) {
    set_inline(0, 0, 1);
    int64_t n, d;
    // Pairs that fit 64-bit words go through the word constructor above.
    if (small64(num.get_mpz_t(), n) && small64(den.get_mpz_t(), d)) {
        *this = Rational(static_cast<long>(n), static_cast<long>(d));
        return;
    }
    mpz_class a(num), b(den);
    normalize_pair(a.get_mpz_t(), b.get_mpz_t());
    adopt(a.get_mpz_t(), b.get_mpz_t());
    classify();
}

Rational::Rational(const mpz_class& n) : bits_(0) {
    set_inline(0, 0, 1);
    __mpz_struct one;
    set_one_view(one);
    assign_copy(n.get_mpz_t(), &one);
    classify();
}

Rational::Rational(mpz_class&& n) : bits_(0) {
    set_inline(0, 0, 1);
    __mpz_struct one;
    set_one_view(one);
    adopt(n.get_mpz_t(), &one);
    mpz_set_ui(n.get_mpz_t(), 0);
    classify();
}

Rational::Rational(double x) : bits_(0) {
    set_inline(0, 0, 1);
    if (!std::isfinite(x)) {
        throw Error(ErrorCode::kDomainError, std::string("non-finite double has no rational value: ") +
                                                 (std::isnan(x) ? "nan" : (x > 0 ? "inf" : "-inf")));
    }
    // Zero keeps the inline 0 already set. mpq_set_d gives a canonical fraction; for example 0.75
    // becomes 3/4.
    if (x != 0.0) {
        mpq_t q;
        mpq_init(q);
        mpq_set_d(q, x);
        adopt(mpq_numref(q), mpq_denref(q));
        mpq_clear(q);
    }
    classify();
}

// Does no normalisation: the caller passes lowest terms with a positive denominator, and classify
// reads the value as given.
Rational::Rational(Trusted, mpz_class&& num, mpz_class&& den) noexcept : bits_(0) {
    set_inline(0, 0, 1);
    adopt(num.get_mpz_t(), den.get_mpz_t());
    classify();
}

Rational::Rational(const Rational& o) { copy_value_from(o); }

// An inline destination keeps only the states, since inline text and hash are recomputed. A heap
// destination gets its own copy of the text.
void Rational::copy_caches_from(const Rational& o) {
    const bool heap = on_heap();
    if (o.text_state_.load(std::memory_order_acquire) == kReady) {
        if (heap) slot_.cache.text = new std::string(*o.slot_.cache.text);
        text_state_.store(kReady, std::memory_order_release);
    } else {
        text_state_.store(kEmpty, std::memory_order_relaxed);
    }
    if (o.hash_state_.load(std::memory_order_acquire) == kReady) {
        if (heap) slot_.cache.hash = o.slot_.cache.hash;
        hash_state_.store(kReady, std::memory_order_release);
    } else {
        hash_state_.store(kEmpty, std::memory_order_relaxed);
    }
}

void Rational::clear_caches() noexcept {
    if (on_heap()) {
        delete slot_.cache.text;
        slot_.cache.text = nullptr;
    }
    text_state_.store(kEmpty, std::memory_order_relaxed);
    hash_state_.store(kEmpty, std::memory_order_relaxed);
}

Rational::Rational(Rational&& o) noexcept { steal_from(o); }

// A heap source is copied into a temporary before release(), so if the copy throws, *this keeps
// its old value. Copying an inline source allocates nothing.
Rational& Rational::operator=(const Rational& o) {
    if (this == &o) return *this;
    if (!o.on_heap()) {
        release();
        copy_value_from(o);
        return *this;
    }
    Rational copy(o);
    release();
    steal_from(copy);
    return *this;
}

Rational& Rational::operator=(Rational&& o) noexcept {
    if (this == &o) return *this;
    release();
    steal_from(o);
    return *this;
}

Rational::~Rational() { release(); }

// Reads the normalised form directly, so it must run after normalisation: an unreduced 2/4 would
// not get kOneHalfBit. Example: for -1/2 the denominator is one limb 2 and the numerator has size
// -1 and limb 1, which gives kMinusOneHalfBit.
void Rational::classify() noexcept {
    mpz_srcptr n = &num_;
    mpz_srcptr d = &den_;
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

// Only a heap value stores its text. An inline value marks the state ready but rebuilds the text
// on each call. The thread that moves the state from empty to filling stores the text; every other
// caller returns its own string.
std::string Rational::to_string() const {
    const bool heap = on_heap();
    if (heap && text_state_.load(std::memory_order_acquire) == kReady) return *slot_.cache.text;
    std::string t;
    append_decimal(t, &num_);
    if (!(bits_ & kIntegerBit)) {
        t += '/';
        append_decimal(t, &den_);
    }
    uint8_t expected = kEmpty;
    if (text_state_.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
        if (heap) slot_.cache.text = new std::string(t);
        text_state_.store(kReady, std::memory_order_release);
    }
    return t;
}

namespace {

// A value within the signed 32-bit range hashes by one multiplication. A larger value folds each
// limb of its magnitude in turn.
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

}  // namespace

// The denominator's hash passes through hash_mix64 before the xor, so numerator and denominator do
// not enter symmetrically.
uint64_t Rational::compute_hash() const {
    return hash_mix64(hash_integer(&den_)) ^ hash_integer(&num_);
}

// Uses the same claim-and-fill protocol as to_string; the value stored is compute_hash().
uint64_t Rational::hash() const {
    const bool heap = on_heap();
    if (heap && hash_state_.load(std::memory_order_acquire) == kReady) return slot_.cache.hash;
    uint64_t h = compute_hash();
    uint8_t expected = kEmpty;
    if (hash_state_.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
        if (heap) slot_.cache.hash = h;
        hash_state_.store(kReady, std::memory_order_release);
    }
    return h;
}

bool Rational::try_to_double(double& out) const {
    if (bits_ & kZeroBit) {
        out = 0.0;
        return true;
    }
    // The 1020-bit bound keeps each mpz_get_d result finite before the division.
    if (mpz_sizeinbase(&num_, 2) > 1020 || mpz_sizeinbase(&den_, 2) > 1020) return false;
    out = mpz_get_d(&num_) / mpz_get_d(&den_);
    return true;
}

double Rational::to_double() const {
    double out = 0.0;
    if (!try_to_double(out))
        throw Error(ErrorCode::kResourceLimit, "rational magnitude too large for double conversion");
    return out;
}

Rational Rational::abs() const {
    if (!is_negative()) return *this;
    return -*this;
}

// Inline values swap their two words and keep the sign size; for example -2/3 becomes -3/2. Heap
// values move the sign to the new numerator. Swapping keeps lowest terms, so the Trusted
// constructor can skip the gcd.
Rational Rational::reciprocal() const {
    if (is_zero()) throw Error(ErrorCode::kDivisionByZero, "division by zero");
    if (!on_heap()) {
        Rational r;
        r.set_inline(num_._mp_size, slot_.limbs[1], slot_.limbs[0]);
        r.classify();
        return r;
    }
    mpz_class n = denominator(), d = numerator();
    if (d < 0) {
        mpz_neg(n.get_mpz_t(), n.get_mpz_t());
        mpz_neg(d.get_mpz_t(), d.get_mpz_t());
    }
    return Rational(Trusted{}, std::move(n), std::move(d));
}

// Each compound operator builds its result with the binary operator and move-assigns it.
Rational& Rational::operator+=(const Rational& b) { return *this = *this + b; }
Rational& Rational::operator-=(const Rational& b) { return *this = *this - b; }
Rational& Rational::operator*=(const Rational& b) { return *this = *this * b; }
Rational& Rational::operator/=(const Rational& b) { return *this = *this / b; }

const Rational& Rational::zero() {
    // Built once, with its text and hash states filled, so the shared constant reports both as
    // cached.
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
    auto invalid = [&]() { return Error(ErrorCode::kParseError, "invalid rational literal: " + whole); };
    if (text.empty()) throw Error(ErrorCode::kParseError, "empty rational literal");
    try {
        std::size_t slash = text.find('/');
        if (slash == std::string_view::npos) {
            // Without a slash, only an optional '-' followed by decimal digits passes. With a
            // slash, both parts go straight to mpz_set_str in base 0; for example "0x10/3" reads
            // as 16/3.
            std::size_t i = (text[0] == '-') ? 1 : 0;
            if (i == text.size()) throw invalid();
            for (; i < text.size(); ++i) {
                if (text[i] < '0' || text[i] > '9')
                    throw Error(ErrorCode::kParseError, "invalid character in integer: " + whole);
            }
            mpz_class n;
            if (mpz_set_str(n.get_mpz_t(), whole.c_str(), 0) != 0) throw invalid();
            return Rational(std::move(n));
        }
        std::string num_text = whole.substr(0, slash);
        std::string den_text = whole.substr(slash + 1);
        if (num_text.empty() || den_text.empty())
            throw Error(ErrorCode::kParseError, "empty numerator or denominator: " + whole);
        mpz_class n, d;
        if (mpz_set_str(n.get_mpz_t(), num_text.c_str(), 0) != 0) throw invalid();
        if (mpz_set_str(d.get_mpz_t(), den_text.c_str(), 0) != 0) throw invalid();
        // Checked here so that a zero denominator is a parse error rather than the constructor's
        // division-by-zero error.
        if (d == 0) throw Error(ErrorCode::kParseError, "zero denominator in literal: " + whole);
        return Rational(std::move(n), std::move(d));
    } catch (const Error&) {
        throw;
    } catch (const std::exception&) {
        throw invalid();
    }
}

std::ostream& operator<<(std::ostream& os, const Rational& r) { return os << r.to_string(); }

}  // namespace tovalix
