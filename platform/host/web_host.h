// The web page backend: the programs in a browser tab, built as WebAssembly.
#pragma once

#include <memory>

#include "platform/host/host.h"
#include "platform/host/options.h"

namespace platform {

std::unique_ptr<Host> CreateWebHost(const HostOptions& options);

}  // namespace platform
