// Test support: a reader of the JSON the engine writes, and the expression an expression JSON describes.
#include "tests/support/json_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/rational.h"
#include "expr/builders.h"

namespace tovalix::test_support {

// Members are searched in order, so the first of duplicate keys wins; a missing key records a test
// failure and returns a static empty Json rather than throwing, so the test goes on.
const Json& Json::at(const std::string& key) const {
    for (const auto& [k, v] : members)
        if (k == key) return v;
    ADD_FAILURE() << "no key " << key;
    static const Json none;
    return none;
}

// Lets a caller test for an optional key without the failure that at() records.
bool Json::has(const std::string& key) const {
    for (const auto& m : members)
        if (m.first == key) return true;
    return false;
}

namespace {

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}
    // No whitespace is skipped anywhere, so only compact text such as {"a":1} reads; { "a": 1 }
    // fails at the space. Anything left after the value also fails.
    Json read_all() {
        Json v = value();
        if (pos_ != s_.size()) fail("text after the value");
        return v;
    }

private:
    // Records a gtest failure and throws, which unwinds the recursive descent at once.
    void fail(const char* what) {
        ADD_FAILURE() << what << " at " << pos_ << " in " << s_;
        throw std::runtime_error(what);
    }
    // Past the end this gives '\0', which matches no terminator, so an open object or array ends
    // in a failing expect or string read.
    char peek() { return pos_ < s_.size() ? s_[pos_] : '\0'; }
    void expect(char c) {
        if (peek() != c) fail("unexpected character");
        ++pos_;
    }
    Json value() {
        Json v;
        const char c = peek();
        if (c == '{') {
            v.type = Json::Type::object;
            ++pos_;
            // A comma is required before every member except the first; "{}" gives an object with
            // no members.
            while (peek() != '}') {
                if (!v.members.empty()) expect(',');
                std::string key = string_content();
                expect(':');
                v.members.emplace_back(std::move(key), value());
            }
            ++pos_;
        } else if (c == '[') {
            v.type = Json::Type::array;
            ++pos_;
            while (peek() != ']') {
                if (!v.items.empty()) expect(',');
                v.items.push_back(value());
            }
            ++pos_;
        } else if (c == '"') {
            v.type = Json::Type::string;
            v.text = string_content();
        } else if (s_.compare(pos_, 4, "true") == 0 || s_.compare(pos_, 5, "false") == 0) {
            v.type = Json::Type::boolean;
            v.flag = c == 't';
            pos_ += v.flag ? 4 : 5;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Only minus signs and digits are collected, and they are kept as text for exact
            // parsing later: "-12" stays "-12".
            v.type = Json::Type::number;
            while (peek() == '-' || (peek() >= '0' && peek() <= '9')) v.text += s_[pos_++];
        } else {
            fail("no JSON value");
        }
        return v;
    }
    std::string string_content() {
        expect('"');
        std::string out;
        while (peek() != '"') {
            // Needed because at the end peek() gives '\0', not a quote, so the loop would
            // otherwise read past the text.
            if (pos_ >= s_.size()) fail("unterminated string");
            char c = s_[pos_++];
            if (static_cast<unsigned char>(c) < 0x20) fail("raw control character");
            if (c == '\\') {
                const char e = s_[pos_++];
                switch (e) {
                    case '"': case '\\': case '/': c = e; break;
                    case 'n': c = '\n'; break;
                    case 't': c = '\t'; break;
                    case 'r': c = '\r'; break;
                    case 'b': c = '\b'; break;
                    case 'f': c = '\f'; break;
                    case 'u': c = static_cast<char>(std::stoi(s_.substr(pos_, 4), nullptr, 16)); pos_ += 4; break;
                    default: fail("bad escape");
                }
            }
            out += c;
        }
        // Skips the closing quote.
        ++pos_;
        return out;
    }
    // A reference, not a copy: the text must outlive the reader, as it does in read_json, where
    // the reader is a temporary.
    const std::string& s_;
    std::size_t pos_ = 0;
};

}  // namespace

Json read_json(const std::string& text) { return JsonReader(text).read_all(); }

// The expression an expression JSON describes, built node by node as written.
Expr expr_from_json(Context& ctx, const Json& j) {
    // Children are built first, depth-first, for every kind, so each node, leaves included, needs
    // an "args" array; a missing one records a failure and yields no children.
    const std::string& kind = j.at("kind").text;
    std::vector<Expr> args;
    for (const Json& a : j.at("args").items) args.push_back(expr_from_json(ctx, a));
    // Integers and rationals both go through parse_rational_literal on the "value" text.
    if (kind == "Integer" || kind == "Rational") return make_number_node(ctx, parse_rational_literal(j.at("value").text));
    if (kind == "Symbol") return make_symbol(ctx, j.at("name").text);
    if (kind == "Function") return make_function_call(ctx, j.at("name").text, std::move(args));
    if (kind == "Add") return make_add(ctx, std::move(args));
    if (kind == "Mul") return make_mul(ctx, std::move(args));
    // A Pow with other than two arguments falls through to the unknown-kind failure.
    if (kind == "Pow" && args.size() == 2) return make_pow(ctx, args[0], args[1]);
    ADD_FAILURE() << "unknown kind " << kind;
    // A null Expr after the recorded failure, since this function does not throw.
    return Expr();
}

}  // namespace tovalix::test_support
