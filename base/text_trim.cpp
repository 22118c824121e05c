// Trimming argument texts.
#include "base/text_trim.h"

#include <algorithm>
#include <cstdio>

namespace tovalix {

namespace {

// An empty text, or one made only of set characters, gives npos for begin and returns empty;
// otherwise end exists too. Example: "  ab \t" with " \t" gives begin 2 and end 3, so the result
// is "ab".
std::string trim_set(std::string_view text, std::string_view set) {
    const std::size_t begin = text.find_first_not_of(set);
    if (begin == std::string_view::npos) return std::string();
    const std::size_t end = text.find_last_not_of(set);
    return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

std::string trim_blanks(std::string_view text) { return trim_set(text, " \t"); }

std::string trim_whitespace(std::string_view text) { return trim_set(text, " \t\n\r"); }

// Each CR LF loses only its CR: i steps past the CR, so the LF starts the next chunk, and a lone
// CR stays. Example: "a\r\nb" appends "a", sets i = 2, finds no further CR LF and appends "\nb",
// giving "a\nb".
std::string with_line_feed_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t cr = text.find("\r\n", i);
        if (cr == std::string_view::npos) {
            out.append(text, i);
            break;
        }
        out.append(text, i, cr - i);
        i = cr + 1;  // the line feed is kept
    }
    return out;
}

// Requires at < text.size(). Leads C0, C1 and F5 upward are refused because they only begin
// overlong or out-of-range forms, and a continuation byte 0x80–0xBF as lead also returns 0.
std::size_t utf8_sequence_at(std::string_view text, std::size_t at, char32_t& code) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t least = 0;  // the smallest code point of that length: below it the form is overlong
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        // Example: C3 A9 starts with code 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is not below
        // 0x80, so the length is 2.
        code = (code << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 decodes to 0xD800,
    // a surrogate.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

RefusedCharacter first_refused_character(std::string_view text, TextLayout layout) noexcept {
    using Kind = RefusedCharacter::Kind;
    const bool lines = layout == TextLayout::lines;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            ++i;
            continue;
        }
        // Under the lines layout a CR passes only before an LF, and that LF passes on the next
        // round. DEL fails the printable test above and is reported below as control.
        if (lines && (c == '\t' || c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))) {
            ++i;
            continue;
        }
        if (c < 0x80) return {Kind::control, c, true};
        char32_t code = 0;
        const std::size_t length = utf8_sequence_at(text, i, code);
        // For a byte that starts no valid sequence, 0x80–0x9F is taken as a single-byte C1 control
        // and anything else as not UTF-8. A valid C2 9B decodes to 0x9B and is reported on the
        // next line with single_byte false.
        if (length == 0) return {c <= 0x9f ? Kind::c1_control : Kind::not_utf8, c, true};
        if (code <= 0x9f) return {Kind::c1_control, static_cast<unsigned>(code), false};
        if (code == 0xFEFF) return {Kind::byte_order_mark, static_cast<unsigned>(code), false};
        i += length;
    }
    return {};
}

std::string refused_character_name(const RefusedCharacter& c) {
    using Kind = RefusedCharacter::Kind;
    char code[16];
    switch (c.kind) {
        case Kind::none:
            return "no refused character";
        case Kind::control:
            if (c.code == 0) return "a NUL character";
            std::snprintf(code, sizeof code, "0x%02X", c.code);
            return std::string("the control character ") + code;
        case Kind::c1_control:
            std::snprintf(code, sizeof code, c.single_byte ? "0x%02X" : "U+%04X", c.code);
            return std::string("the control character ") + code;
        case Kind::not_utf8:
            std::snprintf(code, sizeof code, "0x%02X", c.code);
            return std::string("the byte ") + code + ", which is not UTF-8";
        case Kind::byte_order_mark:
            return "the byte-order mark U+FEFF";
    }
    // Reached only for a kind value outside the enumerators.
    return "no refused character";
}

std::string printable_message(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto write_out = [&](unsigned char c) {
        char code[16];
        std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(c));
        out += code;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Example: C2 9B is written as \xC2\x9B. After an invalid byte, only that byte is escaped
        // and passed, so the next byte is examined afresh.
        if (c >= 0x80) {
            // UTF-8 passes whole; a C1 control character and a byte that is
            // not UTF-8 are written out byte by byte.
            char32_t code = 0;
            const std::size_t length = utf8_sequence_at(text, i, code);
            if (length == 0 || code <= 0x9f) {
                for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
                    write_out(static_cast<unsigned char>(text[i + k]));
            } else {
                out.append(text, i, length);
            }
            i += std::max<std::size_t>(length, 1);
            continue;
        }
        // DEL (0x7F) and every ASCII control other than LF, tab and CR are written as \xHH.
        if ((c >= 0x20 && c != 0x7f) || c == '\n') {
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            write_out(c);
        }
        ++i;
    }
    return out;
}

}  // namespace tovalix
