/*
 * An access goes to the first mapped range that holds the port, both ends included, so where
 * ranges overlap the one mapped earlier answers; the bus does not own its devices.
 */
#include "platform/machine/port_bus.h"

namespace platform {

void PortBus::Map(std::uint16_t first, std::uint16_t last, PortDevice* device) {
  ranges_.push_back({first, last, device});
}

PortDevice* PortBus::Find(std::uint16_t port) const {
  for (const Range& r : ranges_) {
    if (port >= r.first && port <= r.last) return r.device;
  }
  return nullptr;
}

std::uint8_t PortBus::In(std::uint16_t port) {
  PortDevice* device = Find(port);
  return device ? device->In(port) : 0xFF;
}

void PortBus::Out(std::uint16_t port, std::uint8_t value) {
  if (PortDevice* device = Find(port)) device->Out(port, value);
}

}  // namespace platform
