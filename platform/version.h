// The version every program and tool reports, the one the build is made from.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "PROGRAM (Korvant) VERSION" and a line break, for --version.
std::string VersionLine(std::string_view program);

}  // namespace platform
