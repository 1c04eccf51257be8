// File-system helpers over the file layer's sticky error code.
#pragma once

#include <string_view>

namespace korvant {

void ClearIOError();
bool IOFailed();
// Whether the file can be opened for reading; changes nothing on the disk.
bool FileReady(std::string_view name);
// Whether the directory exists; leaves the current directory and drive as they were.
bool DirExists(std::string_view path);
// Editor build: whether a file of that name cannot be written (probed in its folder).
bool WriteProtected(std::string_view name);

}  // namespace korvant
