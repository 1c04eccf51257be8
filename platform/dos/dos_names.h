// The names DOS shows for the entries of a host folder. Each entry gets one that
// leads back to it and to no other, without regard to case: the host name in code
// page 437 where that is free and usable, else a numbered short form ("NAME~1.EXT").
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The longest full DOS path ("D:\DIR\NAME.EXT") a name may make.
inline constexpr std::size_t kLongestPath = 255;

struct ShownEntry {
  std::string name;     // what DOS shows, unique in the folder without regard to case
  std::string natural;  // the host name in code page 437, which masks match as well
  std::filesystem::path path;
  bool directory = false;
};

// The entries of the host folder `folder`, whose DOS path ("D:\DIR\") is
// `folderLength` characters long, in their stable order: by the host name in code
// page 437, the host names themselves settling ties. The later of two entries whose
// names would be the same gets the numbered form, and so does an entry whose name
// holds a backslash or would make a full path over kLongestPath. A folder that cannot
// be read has no entries.
std::vector<ShownEntry> ShownEntries(const std::filesystem::path& folder, std::size_t folderLength);

// The entry of `folder` that DOS shows as `dosName`, without regard to case.
std::optional<ShownEntry> FindShown(const std::filesystem::path& folder, std::size_t folderLength,
                                    std::string_view dosName);

}  // namespace platform
