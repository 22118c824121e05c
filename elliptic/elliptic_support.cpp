// The nome check shared by the real elliptic-function files.
#include "elliptic/elliptic_support.h"

#include <mpfr.h>

#include <string>

#include "base/error.h"

namespace tovalix {

void require_real_nome(const BigFloat& q, bool nonnegative, const char* what) {
    require_finite(q, what);
    if (mpfr_cmpabs_ui(q.get(), 1) >= 0)
        throw Error(ErrorCode::kDomainError, std::string(what) + ": the nome q must satisfy |q| < 1");
    if (nonnegative && q.sign() < 0)
        throw Error(ErrorCode::kDomainError, std::string(what) + ": the nome q must satisfy 0 <= q < 1");
}

}  // namespace tovalix
