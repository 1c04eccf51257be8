// korvant-export's work: a drawing or an animation as an animated GIF or as PNGs.
#pragma once

#include "tools/export/export_options.h"

namespace korvant_export {

// Exit statuses.
inline constexpr int kExported = 0, kBadInput = 1, kBadCommandLine = 2;

// Does what the options ask: prints, exports, or tells on standard error what is
// wrong. Nothing is left at the output unless the whole export succeeded.
int RunExport(const ExportOptions& options);

}  // namespace korvant_export
