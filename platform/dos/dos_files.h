// Files of records on the DOS drives, the way the programs use them: open, create,
// block read and write, seek, size, close, erase and attributes. Every operation is
// skipped while an error is pending (dos_paths.h: IOResult).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// DOS file attribute bits.
inline constexpr std::uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolumeId = 0x08,
                              kDirectory = 0x10, kArchive = 0x20;

enum class OpenMode : std::uint8_t { Read, Write, ReadWrite };

struct DosFile {
  std::FILE* handle = nullptr;
  std::uint32_t recordSize = 128;
  std::string name;  // as given, DOS form
};

// Opens an existing file. A bare name (no drive, no backslash) that is not in the
// current directory is read from the programs' data directory. Only a regular file
// opens: a directory, a pipe or a device is refused with error 5.
void OpenFile(DosFile& file, std::string_view name, OpenMode mode, std::uint32_t recordSize);
// Creates the file, or truncates it when it exists (a regular file only, as above).
void CreateFile(DosFile& file, std::string_view name, std::uint32_t recordSize);
// Reads up to `records` records; the number of whole records read. A read that meets
// a bad place on the disk returns what lay before it and fails with error 100.
std::uint32_t ReadBlock(DosFile& file, void* buffer, std::uint32_t records);
// Writes `records` records; the number of whole records written. What a full disk
// cannot hold is not written, and the write fails with error 101.
std::uint32_t WriteBlock(DosFile& file, const void* buffer, std::uint32_t records);
void SeekFile(DosFile& file, std::uint32_t record);
// Size and position in records; 0 on error.
std::uint32_t FileSize(DosFile& file);
std::uint32_t FilePosition(DosFile& file);
void CloseFile(DosFile& file);
void EraseFile(std::string_view name);
// The attributes of a file or directory, nullopt (and error 2 or 3) when missing.
std::optional<std::uint8_t> FileAttributes(std::string_view name);
// The attributes DOS shows for a host entry: directory; read-only when this user
// cannot write it; hidden when its name starts with ".".
std::uint8_t AttributesOf(const std::filesystem::path& host);

}  // namespace platform
