/*
 * Virtual time advances from one due device event to the next, then to the end of the delay.
 */
#include "platform/host/host.h"

#include <algorithm>
#include <optional>

#include "platform/pc.h"

namespace platform {

void Host::Pass(std::uint32_t ms) {
  Pc& pc = ThePc();
  const std::uint64_t end = virtualTime_ + ms;
  for (std::optional<std::uint64_t> due; (due = pc.NextDeviceEventMs()) && *due <= end;) {
    // An event already overdue must not turn the clock back.
    virtualTime_ = std::max(virtualTime_, *due);
    pc.ServiceDevices();
  }
  virtualTime_ = std::max(virtualTime_, end);
}

}  // namespace platform
