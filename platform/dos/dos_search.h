// Directory search by mask and attributes, in a stable order: directories and files
// sorted by name, as the host's own order is arbitrary. Entries bear the names their
// folder shows (dos_names.h), which lead back to them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SearchRec {
  std::string name;        // code page 437
  std::uint8_t attr = 0;   // DOS attribute bits (dos_files.h)
  std::uint32_t time = 0;  // packed DOS date-time (dos_time.h)
  std::uint32_t size = 0;

  struct Found {
    std::string name;
    std::uint8_t attr;
    std::uint32_t time, size;
  };
  std::vector<Found> found;  // the search's results
  std::size_t next = 0;
};

// The first entry matching `mask` (a DOS path whose last component may hold * and ?)
// whose attributes are allowed by `attr` (hidden, system and directory entries only
// when asked for): 0, or 18 when nothing (more) matches, 3 for a missing path.
int FindFirst(std::string_view mask, std::uint8_t attr, SearchRec& search);
int FindNext(SearchRec& search);

}  // namespace platform
