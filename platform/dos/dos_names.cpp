#include "platform/dos/dos_names.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "platform/machine/cp437.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStemLength = 8, kExtensionLength = 3;

// A backslash would split the name, and a full path over the limit cannot be given.
bool Usable(const std::string& name, std::size_t folderLength) {
  return name.find('\\') == std::string::npos && folderLength + name.size() <= kLongestPath;
}

// Up to `length` characters of `text` as a short name keeps them: letters upper-cased,
// what DOS refused there (blanks, dots, wildcards, "+,;=[]" ...) turned into '_'.
std::string ShortPart(std::string_view text, std::size_t length) {
  static constexpr std::string_view kMarks = "!#$%&'()-@^_`{}~";
  std::string part;
  for (const char c : text.substr(0, length)) {
    const auto code = static_cast<std::uint8_t>(c);
    const bool kept = code >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                      (c >= 'a' && c <= 'z') || kMarks.find(c) != std::string_view::npos;
    part.push_back(kept ? Cp437Upper(c) : '_');
  }
  return part;
}

// The numbered forms of one name: a leading dot kept (the entry stays hidden), the
// stem cut to leave room for "~n" within eight characters, the extension to three.
class ShortForm {
 public:
  explicit ShortForm(std::string_view natural) {
    if (natural.starts_with('.')) {
      lead_ = ".";
      natural.remove_prefix(1);
    }
    const std::size_t dot = natural.rfind('.');
    stem_ = ShortPart(natural.substr(0, dot), kStemLength - 1);
    if (stem_.empty()) stem_ = "_";
    if (dot != std::string_view::npos) {
      extension_ = ShortPart(natural.substr(dot + 1), kExtensionLength);
    }
  }
  // Forms that differ only in their number share a counter.
  std::string Key() const { return lead_ + stem_ + "." + extension_; }
  std::string WithNumber(unsigned number) const {
    const std::string tail = "~" + std::to_string(number);
    const std::size_t room = kStemLength > tail.size() ? kStemLength - tail.size() : 1;
    return lead_ + stem_.substr(0, room) + tail + (extension_.empty() ? "" : "." + extension_);
  }

 private:
  std::string lead_, stem_, extension_;
};

std::vector<ShownEntry> HostEntries(const fs::path& folder) {
  std::vector<ShownEntry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::error_code typeError;
    entries.push_back(
        {{}, Utf8ToCp437(it->path().filename().string()), it->path(), it->is_directory(typeError)});
  }
  std::sort(entries.begin(), entries.end(), [](const ShownEntry& a, const ShownEntry& b) {
    if (a.natural != b.natural) return a.natural < b.natural;
    return a.path.filename().native() < b.path.filename().native();
  });
  return entries;
}

}  // namespace

std::vector<ShownEntry> ShownEntries(const fs::path& folder, std::size_t folderLength) {
  std::vector<ShownEntry> entries = HostEntries(folder);
  // Every name kept as it is is taken first, so that no numbered form takes it.
  std::unordered_set<std::string> taken;
  taken.reserve(entries.size());
  for (ShownEntry& entry : entries) {
    if (Usable(entry.natural, folderLength) && taken.insert(Cp437Fold(entry.natural)).second) {
      entry.name = entry.natural;
    }
  }
  std::unordered_map<std::string, unsigned> nextNumber;
  for (ShownEntry& entry : entries) {
    if (!entry.name.empty()) continue;
    const ShortForm form(entry.natural);
    unsigned& number = nextNumber.try_emplace(form.Key(), 1).first->second;
    do {
      entry.name = form.WithNumber(number++);
    } while (!taken.insert(Cp437Fold(entry.name)).second);
  }
  return entries;
}

std::optional<ShownEntry> FindShown(const fs::path& folder, std::size_t folderLength,
                                    std::string_view dosName) {
  // A name kept as it is is the first of the entries whose names are the same without
  // regard to case; one pass finds it. Only a name that may be a numbered form needs
  // the whole table.
  const std::string wanted = Cp437Fold(dosName);
  std::optional<ShownEntry> first;
  std::string firstHost;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string host = it->path().filename().string();
    // A character of code page 437 takes one to four bytes of UTF-8.
    if (host.size() < wanted.size() || host.size() > 4 * wanted.size()) continue;
    std::string natural = Utf8ToCp437(host);
    if (Cp437Fold(natural) != wanted) continue;
    if (first && std::tie(first->natural, firstHost) < std::tie(natural, host)) continue;
    firstHost = host;
    std::error_code typeError;
    first = ShownEntry{natural, natural, it->path(), it->is_directory(typeError)};
  }
  if (first) {
    if (Usable(first->natural, folderLength)) return first;
  } else if (wanted.find('~') == std::string::npos) {
    return std::nullopt;
  }
  for (ShownEntry& entry : ShownEntries(folder, folderLength)) {
    if (Cp437Fold(entry.name) == wanted) return std::move(entry);
  }
  return std::nullopt;
}

}  // namespace platform
