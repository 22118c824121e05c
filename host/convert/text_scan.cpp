// Character classes, cached run scanners and the match-and-replace driver of the script converters.
#include "host/convert/text_scan.h"

namespace tovalix::scan {

void append_format(std::string& out, std::string_view format, const Match& m) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '$' && i + 1 < format.size() && format[i + 1] >= '1' &&
        format[i + 1] <= static_cast<char>('0' + m.groups.size())) {
      out += m.groups[static_cast<std::size_t>(format[i + 1] - '1')];
      ++i;
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace tovalix::scan
