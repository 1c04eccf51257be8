// DOS paths on the host: a drive letter, backslashes, any case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Errors the DOS layer reports, in DOS's numbers.
inline constexpr int kFileNotFound = 2, kPathNotFound = 3, kAccessDenied = 5, kInvalidDrive = 15,
                     kNoMoreFiles = 18, kReadError = 100, kWriteError = 101, kFileNotOpen = 103;

// The full DOS path of `path` (drive, colon, backslash-separated components without
// "." and ".."; upper-cased drive letter), relative to the current directories.
std::string ExpandPath(std::string_view path);
// The current directory of `drive` ('A'..'Z', or 0 for the current drive) in full,
// "C:\" at a root.
std::string CurrentDirectory(char drive = 0);
char CurrentDrive();
// Changes the current directory (and the current drive when the path names one);
// on failure leaves both as they were and sets the sticky error (3).
void ChangeDirectory(std::string_view path);

// The host path of an existing DOS path: each component matched without regard to
// case against the names its folder shows (dos_names.h). nullopt when it does not exist.
std::optional<std::filesystem::path> HostPath(std::string_view dosPath);
// The host path to create a file at: the folder must exist, the last component is
// matched as in HostPath or else taken as given (code page 437 made UTF-8), unless it holds a
// control code or one of "*?<>| or starts with a dot (nullopt then, as for a missing folder).
std::optional<std::filesystem::path> HostPathForNew(std::string_view dosPath);

// Host names (UTF-8) and DOS names (code page 437), character for character.
std::string DosName(const std::filesystem::path& hostName);
std::string HostName(std::string_view dosName);

// The sticky error code of the file layer: returns it and resets it to 0.
int IOResult();
// Stores `code` unless an error is already pending.
void SetIOError(int code);
// Whether a file operation may go on (no error pending).
bool IOReady();

}  // namespace platform
