// Engine::gosper_sum: the summation recurrence of a summand text.
#include <string>

#include "calculus/summation_recurrence.h"
#include "engine/engine.h"

namespace tovalix {

SummationRecurrence Engine::gosper_sum(const std::string& term, const std::string& first, const std::string& second) {
    return tovalix::gosper_sum(context_, parse(term), first, second);
}

}  // namespace tovalix
