// A path and a mask (the input up to its first line feed, and the rest) through the
// DOS path layer and the directory search, on a small fixture folder as drive C: and
// its subfolder as D:. Every answer must stay on the drives and agree with the others.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/fuzz_support.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_search.h"
#include "platform/machine/cp437.h"

namespace {

namespace fs = std::filesystem;
using korvant_fuzz::Fail;

// Names of every shape the resolver and the masks meet: cases, dots, no extension,
// hidden, non-ASCII, long; and those shown by numbered forms: folders of a case pair,
// names that show alike, a backslash, a name too long for a full path.
const std::string kTooLong(250, 'x');
const std::string_view kFixtureFiles[] = {
    "README.TXT",
    "readme.txt",
    "Sub/inner.txt",
    "Sub/Deep/last.dat",
    "a.b.c",
    "NOEXT",
    ".hidden",
    "caf\xC3\xA9.txt",
    "averylongfilenameindeedforanysearch.extension",
    "Empty.Dir/",
    "PAIR/upper.txt",
    "Pair/mixed.txt",
    "\xF0\x9F\x98\x80.txt",
    "\xF0\x9F\x98\x81.txt",
    "back\\slash.txt",
    "\xC3\x9C"
    "ber/inner.txt",
    kTooLong,
};

const fs::path& Fixture() {
  static const fs::path folder = [] {
    const fs::path root = korvant_fuzz::Scratch() / "drive";
    for (const std::string_view name : kFixtureFiles) {
      const fs::path file = root / name;
      if (name.ends_with('/')) {
        fs::create_directories(file);
        continue;
      }
      fs::create_directories(file.parent_path());
      std::ofstream(file) << name;
    }
    return fs::weakly_canonical(root);
  }();
  return folder;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return platform::Cp437Fold(a) == platform::Cp437Fold(b);
}

// A host path the resolver gives lies on a drive's folder; `existing`: it names an
// entry there.
void CheckOnDrives(const std::optional<fs::path>& host, bool existing) {
  if (!host) return;
  if (host->string().find('\0') != std::string::npos) Fail("a host path holding a NUL");
  const fs::path inside = host->lexically_relative(Fixture());
  if (inside.empty() || *inside.begin() == "..") Fail("a host path off the drives");
  std::error_code ec;
  if (existing && !fs::exists(fs::symlink_status(*host, ec))) Fail("the host path of nothing");
}

void CheckHostPath(std::string_view dosPath) {
  CheckOnDrives(platform::HostPath(dosPath), true);
}

void CheckExpandPath(std::string_view path) {
  const std::string full = platform::ExpandPath(path);
  if (full.size() < 3 || full[0] < 'A' || full[0] > 'Z' || full.substr(1, 2) != ":\\") {
    Fail("an expanded path without its drive and root");
  }
  if (platform::ExpandPath(full) != full) Fail("an expanded path expands to another");
  if (full.find("\\\\") != std::string::npos || full.find('/') != std::string::npos) {
    Fail("an expanded path with an empty component or a slash");
  }
  for (const std::string_view dots : {"\\.\\", "\\..\\"}) {
    if ((full + "\\").find(dots) != std::string::npos) Fail("an expanded path with dots left");
  }
}

// A directory change either lands where the path expands to or changes nothing.
void CheckChangeDirectory(std::string_view path) {
  const std::string before = platform::CurrentDirectory();
  const std::string full = platform::ExpandPath(path);
  platform::ChangeDirectory(path);
  const int error = platform::IOResult();
  if (error != 0) {
    if (error != platform::kPathNotFound) Fail("a directory change failing with another error");
    if (platform::CurrentDirectory() != before) Fail("a failed directory change moved");
    return;
  }
  if (!SameIgnoringCase(platform::CurrentDirectory(), full)) {
    Fail("a directory change landing elsewhere");
  }
  CheckHostPath(platform::CurrentDirectory());
}

// Every entry the search lists is there, listed once, and the search ends; each
// name listed leads to its own entry.
void CheckSearch(std::string_view mask, std::uint8_t attr) {
  platform::SearchRec search;
  int error = platform::FindFirst(mask, attr, search);
  if (error != 0) {
    if (error != platform::kNoMoreFiles && error != platform::kPathNotFound) {
      Fail("a search failing with another error");
    }
    return;
  }
  const std::string full = platform::ExpandPath(mask);
  const std::string folder = full.substr(0, full.rfind('\\') + 1);
  std::size_t count = 0;
  std::set<fs::path> reached;
  for (; error == 0; error = platform::FindNext(search)) {
    if (++count > search.found.size()) Fail("a search that does not end");
    if ((search.attr & ~attr & (platform::kHidden | platform::kSystem | platform::kDirectory)) !=
        0) {
      Fail("a search listing an entry it was not asked for");
    }
    if (search.name == "." || search.name == "..") continue;
    const std::optional<fs::path> host = platform::HostPath(folder + search.name);
    if (!host) Fail("a listed name that leads nowhere");
    CheckOnDrives(host, true);
    if (!reached.insert(*host).second) Fail("two listed names leading to one entry");
  }
  if (error != platform::kNoMoreFiles || count != search.found.size()) {
    Fail("a search ending early");
  }
}

}  // namespace

// One PC for the whole run: an input changes nothing but the DOS state, which every
// input starts afresh.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  platform::PcConfig config;
  config.drives['C'] = Fixture().string();
  config.drives['D'] = (Fixture() / "Sub").string();
  korvant_fuzz::StartMachine("", std::move(config));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Pc& pc = platform::ThePc();
  platform::StartDos(pc.dos, pc.config.drives, {});

  const std::string_view input = korvant_fuzz::Text(data, size);
  const std::size_t feed = input.find('\n');
  const std::string_view path = input.substr(0, feed);
  const std::string_view mask = feed == std::string_view::npos ? "*.*" : input.substr(feed + 1);

  CheckExpandPath(path);
  CheckExpandPath(mask);
  CheckHostPath(path);
  CheckOnDrives(platform::HostPathForNew(path), false);
  CheckChangeDirectory(path);
  // Relative masks now search from where the change left the current directory.
  CheckSearch(mask, 0);
  CheckSearch(mask, platform::kHidden | platform::kSystem | platform::kDirectory);
  return 0;
}
