// json_escape: byte-wise escaping of JSON string content.
#include "engine/json_escape.h"

namespace tovalix {

std::string json_escape(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Reserves an eighth more for escapes; the string still grows when more are needed.
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        // As unsigned char, bytes from 0x80 up compare as large values, so UTF-8 bytes reach the
        // pass-through branch, not the control test.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case 0x08: out += "\\b"; break;
            case 0x0C: out += "\\f"; break;
            case 0x0A: out += "\\n"; break;
            case 0x0D: out += "\\r"; break;
            case 0x09: out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

}  // namespace tovalix
