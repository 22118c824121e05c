// Reading of the PARI/GP table of the isogeny and Mordell-Weil tests.
#include "isogeny_fixtures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tovalix::elliptic_test {

std::vector<IsogenyFixture> isogeny_fixtures(const std::string& kind) {
    std::ifstream in(TOVALIX_ISOGENY_FIXTURES);
    if (!in) throw std::runtime_error("cannot read " + std::string(TOVALIX_ISOGENY_FIXTURES));
    std::vector<IsogenyFixture> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        IsogenyFixture f;
        f.text = line;
        if (!(words >> f.kind) || f.kind != kind) continue;
        for (std::string w; words >> w;) f.fields.push_back(w);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace tovalix::elliptic_test
