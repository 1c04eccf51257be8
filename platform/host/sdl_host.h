// The window backend: SDL2 shows the screen, brings keyboard and mouse input and
// keeps real time.
#pragma once

#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/host/options.h"

namespace platform {

// nullptr with `error` set when no window can be opened.
std::unique_ptr<Host> CreateSdlHost(const HostOptions& options, std::string& error);

}  // namespace platform
