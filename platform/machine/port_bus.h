// The I/O port bus: devices answer `in` and `out` on the ports they are mapped to.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
};

class PortBus {
 public:
  void Map(std::uint16_t first, std::uint16_t last, PortDevice* device);
  // An unmapped port reads as FFh and ignores writes, as on an open ISA bus.
  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);

 private:
  struct Range {
    std::uint16_t first, last;
    PortDevice* device;
  };
  PortDevice* Find(std::uint16_t port) const;
  std::vector<Range> ranges_;
};

}  // namespace platform
