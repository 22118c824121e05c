// Registered hooks of the integration, series and limit services.
#include "engine/engine_services.h"

#include <atomic>

namespace tovalix {

namespace {
// Each hook starts null, meaning no service is registered. Atomic store and load let registration
// and lookup run on different threads without a data race.
std::atomic<IntegrateService> g_integrate{nullptr};
std::atomic<SeriesService> g_series{nullptr};
std::atomic<LimitService> g_limit{nullptr};
}  // namespace

void register_integrate_service(IntegrateService fn) noexcept { g_integrate.store(fn); }
void register_series_service(SeriesService fn) noexcept { g_series.store(fn); }
void register_limit_service(LimitService fn) noexcept { g_limit.store(fn); }
// The getters return the current pointer, which may be null, so callers must check it before
// calling.
IntegrateService integrate_service() noexcept { return g_integrate.load(); }
SeriesService series_service() noexcept { return g_series.load(); }
LimitService limit_service() noexcept { return g_limit.load(); }

}  // namespace tovalix
