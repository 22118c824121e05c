// Reader of p-adic texts and the two-operand p-adic text entry points.
#include "commands/padic_text.h"

#include <cerrno>
#include <cstdlib>
#include <exception>

#include "commands/core_texts.h"

namespace tovalix {
namespace {

bool all_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

enum class PAdicOp { Add, Sub, Mul, Div };

// The arithmetic itself belongs to the p-adic numbers, which are not built yet.
std::string padic_arithmetic(const ParsedPAdicText&, const ParsedPAdicText&, PAdicOp) {
    core::not_available();
}

std::string padic_two_operand_text(const std::string& a, const std::string& b, PAdicOp op) {
    const ParsedPAdicText ra = parse_padic_text(a);
    const ParsedPAdicText rb = parse_padic_text(b);
    if (!ra.ok || !rb.ok || ra.p != rb.p || ra.precision != rb.precision) return std::string();
    try {
        return padic_arithmetic(ra, rb, op);
    } catch (const std::exception&) {
        return std::string();
    }
}

}  // namespace

ParsedPAdicText parse_padic_text(const std::string& text) {
    ParsedPAdicText result;
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return result;
    std::size_t end = text.find_last_not_of(' ');
    const std::string t = text.substr(begin, end - begin + 1);
    const std::size_t mod = t.find(" mod ");
    if (mod == std::string::npos) return result;
    const std::string left = t.substr(0, mod);
    const std::string right = t.substr(mod + 5);
    const std::size_t caret = right.find('^');
    if (caret == std::string::npos) return result;
    const std::string base = right.substr(0, caret);
    const std::string exponent = right.substr(caret + 1);
    if (!all_digits(left) || !all_digits(base) || !all_digits(exponent)) return result;
    mpz_class value, p;
    if (value.set_str(left, 0) != 0 || p.set_str(base, 0) != 0) return result;
    errno = 0;
    char* stop = nullptr;
    const unsigned long long n = std::strtoull(exponent.c_str(), &stop, 10);
    if (errno == ERANGE || stop == nullptr || *stop != '\0') return result;
    result.value = value;
    result.p = p;
    result.precision = n;
    result.ok = true;
    return result;
}

}  // namespace tovalix

bool sym_is_padic_text(const std::string& x) {
    try {
        return tovalix::parse_padic_text(x).ok;
    } catch (...) {
        return false;
    }
}

std::string sym_padic_add_text(const std::string& a, const std::string& b) {
    return tovalix::padic_two_operand_text(a, b, tovalix::PAdicOp::Add);
}
std::string sym_padic_sub_text(const std::string& a, const std::string& b) {
    return tovalix::padic_two_operand_text(a, b, tovalix::PAdicOp::Sub);
}
std::string sym_padic_mul_text(const std::string& a, const std::string& b) {
    return tovalix::padic_two_operand_text(a, b, tovalix::PAdicOp::Mul);
}
std::string sym_padic_div_text(const std::string& a, const std::string& b) {
    return tovalix::padic_two_operand_text(a, b, tovalix::PAdicOp::Div);
}
