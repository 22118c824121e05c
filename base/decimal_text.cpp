// Decimal text of integers of any size: mpz_get_str for ordinary sizes, a
// divide-and-conquer split by powers of ten for numbers whose text one GMP
// call would take seconds to write.
#include "base/decimal_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/big_product.h"
#include "base/deadline.h"
#include "base/memory_budget.h"

namespace tovalix {

namespace {

// Up to this many limbs (about 616000 digits) one mpz_get_str call writes
// the text in milliseconds; larger numbers are split.
constexpr std::size_t kDirectLimbs = 32000;
// The split stops at pieces below 10^(2 kLeafDigits) (about 31000 limbs),
// each written by one mpz_get_str call, so that GMP's own split does all
// but the few largest divisions.
constexpr std::size_t kLeafDigits = 300000;

// Elementary operations of writing or dividing a number of n limbs, for the
// weighted deadline check: n log n.
uint64_t text_work(std::size_t limbs) {
    uint64_t log = 1;
    while ((std::size_t{1} << log) < limbs) ++log;
    return static_cast<uint64_t>(limbs) * log;
}

class DecimalWriter {
public:
    DecimalWriter(std::string& out, std::size_t digits) : out_(out) {
        // 5^(kLeafDigits 2^i) up to the largest power of ten not above the
        // number: z / 10^k is (z / 2^k) / 5^k, a division by a divisor of
        // 2.3 bits a digit instead of 3.3. For a number of 10^9 bits the last
        // squarings take a second or more: each is foreseen.
        powers_.emplace_back();
        mpz_ui_pow_ui(powers_.back().get_mpz_t(), 5, kLeafDigits);
        square_ns_.push_back(0);
        std::size_t width = kLeafDigits;
        while (2 * width < digits) {
            check_wall_clock_limit_now();
            const int64_t start = wall_clock_now_ns();
            mpz_class next;
            multiply_foreseen(next, powers_.back(), powers_.back());
            square_ns_.push_back(wall_clock_now_ns() - start);
            powers_.push_back(std::move(next));
            width *= 2;
        }
    }

    std::size_t top_level() const { return powers_.size() - 1; }

    // Writes z (0 <= z < 10^(2k), k = kLeafDigits 2^level), padded with
    // zeros to `width` digits when width is not 0.
    void write(mpz_class z, std::size_t level, std::size_t width) {
        const std::size_t piece = kLeafDigits << level;  // k
        if (width == 0 && below_power(z, level)) {
            if (level == 0) return leaf(z, 0);
            return write(std::move(z), level - 1, 0);
        }
        weigh_division(level);
        // q = floor(z / 10^k) = floor((z / 2^k) / 5^k), r = (z / 2^k mod 5^k) 2^k + z mod 2^k.
        mpz_class q, r, low;
        mpz_tdiv_r_2exp(low.get_mpz_t(), z.get_mpz_t(), piece);
        mpz_tdiv_q_2exp(z.get_mpz_t(), z.get_mpz_t(), piece);
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), z.get_mpz_t(), powers_[level].get_mpz_t());
        z = mpz_class();
        mpz_mul_2exp(r.get_mpz_t(), r.get_mpz_t(), piece);
        mpz_ior(r.get_mpz_t(), r.get_mpz_t(), low.get_mpz_t());
        low = mpz_class();
        const std::size_t high_width = width == 0 ? 0 : width - piece;
        if (level == 0) {
            leaf(q, high_width);
            leaf(r, piece);
            return;
        }
        write(std::move(q), level - 1, high_width);
        write(std::move(r), level - 1, piece);
    }

private:
    // z < 10^k, k = kLeafDigits 2^level; 2^(b - 1) <= 10^k < 2^b for b the
    // bit length of 10^k, so only a number of b bits is compared in full.
    bool below_power(const mpz_class& z, std::size_t level) const {
        const std::size_t k = kLeafDigits << level;
        const std::size_t b = k + mpz_sizeinbase(powers_[level].get_mpz_t(), 2);
        const std::size_t zb = mpz_sizeinbase(z.get_mpz_t(), 2);
        if (zb != b) return zb < b;
        mpz_class high;
        mpz_tdiv_q_2exp(high.get_mpz_t(), z.get_mpz_t(), k);
        return cmp(high, powers_[level]) < 0;  // floor(z / 2^k) < 5^k
    }

    void weigh_division(std::size_t level) {
        // A division of 2m limbs by m costs about four products of m limbs,
        // twice the square of m / 2 limbs that made the divisor: from 16000
        // limbs on (milliseconds) it is weighed, with a margin of two, by
        // that square's time and refused at once when it would end past the
        // deadline; below, a weighted poll suffices.
        const std::size_t limbs = mpz_size(powers_[level].get_mpz_t());
        if (limbs < (std::size_t{1} << 14) || level == 0) {
            check_wall_clock_limit(text_work(2 * limbs) * 16);
            return;
        }
        check_wall_clock_room(square_ns_[level] * 16);
    }

    void leaf(const mpz_class& z, std::size_t width) {
        check_wall_clock_limit(text_work(mpz_size(z.get_mpz_t())) * 16);
        const std::size_t at = out_.size();
        const std::size_t room = mpz_sizeinbase(z.get_mpz_t(), 10) + 2;
        out_.resize(at + std::max(room, width + 1));
        char* p = out_.data() + at;
        mpz_get_str(p, 10, z.get_mpz_t());
        std::size_t n = std::strlen(p);
        if (n < width) {
            std::memmove(p + (width - n), p, n);
            std::memset(p, '0', width - n);
            n = width;
        }
        out_.resize(at + n);
    }

    std::string& out_;
    std::vector<mpz_class> powers_;
    std::vector<int64_t> square_ns_;
};

}  // namespace

void append_decimal(std::string& out, mpz_srcptr z) {
    const std::size_t limbs = mpz_size(z);
    if (limbs <= kDirectLimbs) {
        if (limbs > 1) check_wall_clock_limit(text_work(limbs) * 16);
        const std::size_t at = out.size();
        out.resize(at + mpz_sizeinbase(z, 10) + 2);
        mpz_get_str(out.data() + at, 10, z);
        out.resize(at + std::strlen(out.data() + at));
        return;
    }
    // The text, about 2.4 bytes per byte of the number, and the work space:
    // the powers of ten and the quotients and remainders of one path down
    // the split, each about the number's size.
    const std::size_t digits = mpz_sizeinbase(z, 10);
    const std::size_t bytes = limbs * sizeof(mp_limb_t);
    require_memory(memory_product(1, digits + 4 * bytes), "the decimal text");
    out.reserve(out.size() + digits + 1);
    if (mpz_sgn(z) < 0) out += '-';
    mpz_class v;
    check_product_room(limbs, 1);
    mpz_abs(v.get_mpz_t(), z);
    DecimalWriter writer(out, digits);
    writer.write(std::move(v), writer.top_level(), 0);
}

std::string decimal_text(const mpz_class& z) {
    std::string out;
    append_decimal(out, z.get_mpz_t());
    return out;
}

}  // namespace tovalix
