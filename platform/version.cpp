/*
 * Builds the version line, with KORVANT_VERSION joined in as a string literal.
 */
#include "platform/version.h"

namespace platform {

std::string VersionLine(std::string_view program) {
  return std::string(program) + " (Korvant) " KORVANT_VERSION "\n";
}

}  // namespace platform
