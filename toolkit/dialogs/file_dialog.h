// The file selection dialog: directory, mask and file-name fields over a scrolling
// list of the directory's subdirectories and matching files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvant {

class Desktop;

// One listed directory or file.
struct FileEntry {
  static constexpr std::size_t kNameLength = 20, kInfoLength = 26;
  std::string name;      // the row text: fullName padded with blanks and cut to 20
  std::string info;      // attributes (files only), time and date
  std::string fullName;  // "[" directory "]", or the file name in lower case, uncut
  bool directory = false;
  bool note = false;  // the last row of a cut-short listing: says so, chooses nothing
};

// One of the list's 13 visible rows, as last drawn.
struct ListRow {
  static constexpr std::size_t kTextLength = 20;
  std::string name;
  std::string info;
};

// The state of one open dialog. firstShown and selected number the entries from 1 and
// stay at 1 while the listing is empty.
struct FileDialogState {
  static constexpr std::size_t kTextLength = 255;
  static constexpr int kRows = 13;
  std::int16_t left = 0, top = 0;
  std::string startDir;
  std::string dirText;
  std::string maskText;
  std::string nameText;
  std::string selectedName;  // fullName of the highlighted entry
  bool selectedDirectory = false;
  std::string backupText;
  std::vector<FileEntry> entries;  // directories first, in the search's order
  std::uint16_t entryCount = 0;
  std::uint16_t firstShown = 1;
  std::uint16_t selected = 1;
  std::array<ListRow, kRows> rows;
};

// Opens the dialog at (left, top) on the directory and mask of `pattern` ("C:\DIR\*.TXT",
// or a mask alone for the current directory) and returns the chosen path, or an empty
// text when it was cancelled or the directory does not exist. The current drive and
// directory are as they were at entry when it returns.
std::string ChooseFile(int left, int top, std::string_view pattern, std::string_view title,
                       Desktop& desk);

// The listing of the current directory: its subdirectories (".." among them below a
// root), then the files that match `mask`. A directory that cannot be read gives an empty listing.
// It holds kMostEntries entries at most; when there are more, its last entry is a note
// that says so.
inline constexpr std::size_t kMostEntries = 65535;  // entryCount is 16-bit
std::vector<FileEntry> ReadListing(std::string_view mask);

}  // namespace korvant
