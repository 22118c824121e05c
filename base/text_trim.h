// Argument texts: the one home of the blank-stripping every reader does, of
// the control characters no argument may hold, and of the escaping that keeps
// a message from steering the terminal it is printed on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovalix {

// The text without its leading and trailing blanks (0x20) and tabs (0x09).
// Other white space (line feeds, carriage returns) stays: a reader that is
// handed a new line must not take it for padding.  Blanks and tabs only give
// the empty text.
std::string trim_blanks(std::string_view text);

// The text without leading and trailing blanks, tabs, line feeds and
// carriage returns: for texts that may span lines (matrix literals).
std::string trim_whitespace(std::string_view text);

// The text with each carriage return before a line feed dropped: a line end
// typed as CR LF is kept as the line feed alone, so that a value made from
// the text never echoes the carriage return.
std::string with_line_feed_ends(std::string_view text);

// The layout a text may hold among its characters.
enum class TextLayout {
    // Tab, line feed, and a carriage return before a line feed: scripts and
    // the texts of expressions span lines.
    lines,
    // None: a file name holding a tab or a line end names a file the user
    // can neither see in a listing nor type again.
    none,
};

// A character of an argument text that no argument may hold.
struct RefusedCharacter {
    enum class Kind {
        none,
        // A control character: every ASCII one (NUL and DEL among them) but
        // the layout the text may hold. `code` is its value.
        control,
        // A C1 control character (U+0080 to U+009F) written in UTF-8: `code`
        // is its code point. A single byte 0x80 to 0x9F, the form the host's
        // char(155) takes, is one too, with `code` the byte.
        c1_control,
        // A byte that starts no valid UTF-8 sequence (a stray continuation
        // byte, a sequence cut short, overlong or past U+10FFFF, a
        // surrogate): `code` is the byte.
        not_utf8,
        // The byte-order mark U+FEFF: it shows as nothing, so a name holding
        // it would be a symbol apart from the one the user sees.
        byte_order_mark,
    };
    Kind kind = Kind::none;
    unsigned code = 0;
    bool single_byte = false;  // c1_control: a single byte rather than a UTF-8 sequence
    explicit operator bool() const noexcept { return kind != Kind::none; }
};

// The first character of the text that no argument may hold, beyond the
// layout it may, or Kind::none. A NUL would cut the text short where a reader stops at it; the
// others would reach names and messages, where a terminal obeys them (ESC,
// its one-byte form 0x9B, a lone carriage return that writes over the line),
// or, not being UTF-8, show as anything at all.
RefusedCharacter first_refused_character(std::string_view text, TextLayout layout = TextLayout::lines) noexcept;

// How a refusal names it: "a NUL character", "the control character 0x1B",
// "the control character U+009B", "the byte 0xFF, which is not UTF-8", "the
// byte-order mark U+FEFF".
std::string refused_character_name(const RefusedCharacter& c);

// The length of the valid UTF-8 sequence at text[at] (1 for an ASCII byte),
// with its code point in `code`; 0 when the bytes there are no valid UTF-8.
std::size_t utf8_sequence_at(std::string_view text, std::size_t at, char32_t& code) noexcept;

// A message as it may reach a terminal: control bytes other than newline
// written as \t, \r or \xHH, and so are the bytes of a C1 control character
// and those that are not UTF-8, so a quoted argument or a name read from a
// file cannot steer the display. Every message printed passes through it.
std::string printable_message(std::string_view text);

}  // namespace tovalix
