// What `cmake --install` and the Debian package put on the machine: the programs, the
// desktop's entries, file types and icon, the manual pages and the documents.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using korvant_test::Outcome;
using korvant_test::ReadFile;

// Both the manual page checks and the package's usr/bin entries run off this list, so a program
// added here must install a page called `<name>.1.gz` and print at least three options for --help.
constexpr const char* kPrograms[] = {"animator", "demo", "korvant-export", "rpd"};
// Each size gives a theme folder and, from make_icons, a file name: 16 leads to
// 16x16/apps/korvant.png and to korvant-16.png.
constexpr int kIconSizes[] = {16, 32, 48, 128, 256};

// The build installed once into a scratch prefix for every test of the suite.
class Installed : public ::testing::Test {
 protected:
  // GoogleTest calls this once, before the first test of the suite. The folder is assigned before
  // the install runs, so TearDownTestSuite has it to delete even when the assertion returns early.
  static void SetUpTestSuite() {
    prefix_ = new korvant_test::TempFolder;
    const Outcome run = Run(
        "cmake", "--install '" KORVANT_BUILD_DIR "' --prefix '" + prefix_->path().string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  // Every call gets its own scratch folder, whose object ends with the call. A test can therefore
  // rely only on the returned Outcome and on paths that it passes in `args` itself.
  static Outcome Run(const std::string& program, const std::string& args,
                     const std::string& env = "") {
    const korvant_test::TempFolder scratch;
    return korvant_test::RunProgram(program, args, scratch.path(), env);
  }
  // `relative` must not start with a slash: fs::path's operator/ would then drop the prefix and
  // the test would look at the machine's own files. It is usable only while prefix_ is set,
  // between suite set-up and tear-down.
  static fs::path At(const std::string& relative) { return prefix_->path() / relative; }

  // Owned by the suite, not by one test: the tests share this one install, so they should read
  // from it and write elsewhere.
  static korvant_test::TempFolder* prefix_;
};
korvant_test::TempFolder* Installed::prefix_ = nullptr;

// The width and height a PNG file's header gives; 0 x 0 when it is no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  // A PNG starts with 8 signature bytes, then the first chunk's 4-byte length and 4-byte type,
  // then width and height of 4 bytes each, 24 in all. The length test comes first because `word`
  // indexes up to byte 23 without a check.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  // PNG numbers are big-endian: the bytes 00 00 01 00 give 256. The cast to unsigned char keeps a
  // byte of 0x80 or more from being sign-extended and filling the higher bits with ones.
  const auto word = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {word(16), word(20)};
}

TEST_F(Installed, DesktopEntriesAreValidAndTheEditorOpensBothFileTypes) {
  for (const char* entry : {"korvant-animator.desktop", "korvant-demo.desktop"}) {
    const fs::path path = At("share/applications/") / entry;
    const Outcome run = Run("desktop-file-validate", "'" + path.string() + "'");
    EXPECT_EQ(run.status, 0) << entry << run.out << run.err;
    // The validator can print warnings and still return 0, so its output must be empty as well.
    EXPECT_EQ(run.out + run.err, "") << entry;
    EXPECT_NE(ReadFile(path).find("\nIcon=korvant\n"), std::string::npos) << entry;
  }
  const std::string editor = ReadFile(At("share/applications/korvant-animator.desktop"));
  // The newlines on both sides make this a match of the whole line. %f is the desktop's
  // placeholder for a single file, which is how a double-clicked drawing reaches the editor; the
  // demo's line further down must have no placeholder.
  EXPECT_NE(editor.find("\nExec=animator %f\n"), std::string::npos) << editor;
  EXPECT_NE(
      editor.find("\nMimeType=application/x-korvant-drawing;application/x-korvant-animation;\n"),
      std::string::npos)
      << editor;
  EXPECT_NE(ReadFile(At("share/applications/korvant-demo.desktop")).find("\nExec=demo\n"),
            std::string::npos);
}

TEST_F(Installed, TheFileTypesAreValidAndKnowTheirNames) {
  const fs::path types = At("share/mime/packages/korvant.xml");
  const Outcome lint = Run("xmllint", "--noout '" + types.string() + "'");
  EXPECT_EQ(lint.status, 0) << lint.err;
  // The database the desktop builds from it names both types by their extensions.
  const korvant_test::TempFolder data;
  // update-mime-database works on a folder with a `packages` subfolder and writes its results
  // beside it. The copy keeps those results out of the shared install.
  const fs::path database = data.path() / "mime";
  fs::create_directories(database / "packages");
  fs::copy_file(types, database / "packages" / "korvant.xml");
  // XDG_DATA_DIRS names the parent of `mime`, which puts the new database on the search path. The
  // tool remarks on a folder that is not on it, and the check for empty error output would then
  // fail.
  const Outcome update = Run("update-mime-database", "'" + database.string() + "'",
                             "XDG_DATA_DIRS='" + data.path().string() + "'");
  EXPECT_EQ(update.status, 0) << update.err;
  EXPECT_EQ(update.err, "");
  const std::string globs = ReadFile(database / "globs2");
  // A globs2 line is weight:type:pattern. Searching from the first colon accepts any weight, while
  // the newline at the end fixes the whole pattern.
  EXPECT_NE(globs.find(":application/x-korvant-drawing:*.2de\n"), std::string::npos) << globs;
  EXPECT_NE(globs.find(":application/x-korvant-animation:*.2da\n"), std::string::npos) << globs;
}

TEST_F(Installed, TheIconIsInEverySizeOfTheTheme) {
  for (const int size : kIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    // PngSize returns 0 x 0 for a file that is no PNG, so such a file fails both comparisons below
    // instead of needing a check of its own.
    const auto [width, height] = PngSize(At("share/icons/hicolor/" + folder + "/apps/korvant.png"));
    EXPECT_EQ(width, static_cast<std::uint32_t>(size)) << folder;
    EXPECT_EQ(height, static_cast<std::uint32_t>(size)) << folder;
  }
  const fs::path scalable = At("share/icons/hicolor/scalable/apps/korvant.svg");
  EXPECT_EQ(Run("xmllint", "--noout '" + scalable.string() + "'").status, 0);
  EXPECT_NE(ReadFile(scalable).find("viewBox=\"192 112 256 256\""), std::string::npos);
}

// The kept icon is the one the editor draws from its script and korvant-export
// exports: a change to either shows here, and make_icons brings the icon up to date.
TEST_F(Installed, TheKeptIconIsWhatTheEditorDraws) {
  const korvant_test::TempFolder made;
  const Outcome run = Run(KORVANT_SOURCE_DIR "/desktop/make_icons",
                          "'" KORVANT_BIN_DIR "' '" + made.path().string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  // The drawing and the SVG must match byte for byte. The PNGs below are judged by their width
  // alone, so different compression of the same picture does not fail the test.
  for (const char* file : {"korvant.2de", "korvant.svg"}) {
    EXPECT_EQ(ReadFile(made.path() / file),
              ReadFile(fs::path(KORVANT_SOURCE_DIR) / "desktop" / "icons" / file))
        << file << " differs from what desktop/make_icons makes";
  }
  for (const int size : kIconSizes) {
    const fs::path png = made.path() / ("korvant-" + std::to_string(size) + ".png");
    EXPECT_EQ(PngSize(png).first, static_cast<std::uint32_t>(size));
  }
}

// The options a program's --help lists: every word that starts with "--", and "-h".
std::set<std::string> OptionsOf(const std::string& help) {
  std::set<std::string> options;
  // The first group demands the start of the text, white space or "[" before the option, so dashes
  // inside a word are passed over. "[-h] [--scale N]" gives "-h" and "--scale"; the closing \b
  // stops "-h" from matching the start of "-help".
  const std::regex option("(^|[\\s\\[])(--[a-z0-9][a-z0-9-]*|-h)\\b");
  for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
    // Group 2 is the option without the character before it. The set merges options that the help
    // mentions more than once.
    options.insert((*it)[2]);
  }
  return options;
}

// Every manual page renders without a warning and lists every option its program's
// --help does; the host's pages show the script format too.
TEST_F(Installed, ManualPagesRenderAndListEveryOption) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    const fs::path page = At("share/man/man1/") / (std::string(program) + ".1.gz");
    // -l makes man render this very file rather than look the name up in the manual path. This run
    // is for the warnings; the next one is for the text.
    const Outcome check = Run("man", "--warnings -l '" + page.string() + "'", "LC_ALL=C.UTF-8");
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err, "");
    // In the C locale man writes plain ASCII, so the dashes of an option can be found as typed.
    // The width of 200 makes it less likely that a searched phrase is broken across two lines.
    const Outcome text = Run("man", "-l '" + page.string() + "'", "LC_ALL=C MANWIDTH=200");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Korvant " KORVANT_VERSION), std::string::npos);
    // The help comes from the programs in KORVANT_BIN_DIR and the page from the install prefix, so
    // the two are compared across both places.
    const Outcome help = Run(KORVANT_BIN_DIR "/" + std::string(program), "--help");
    const std::set<std::string> options = OptionsOf(help.out);
    // Without this floor, a program that printed no help would give an empty set and the loop
    // below would pass without checking anything.
    EXPECT_GE(options.size(), 3u) << help.out;
    for (const std::string& option : options) {
      EXPECT_NE(text.out.find(option), std::string::npos) << option << " is not in the page";
    }
  }
  for (const char* program : {"animator", "demo"}) {
    const Outcome text =
        Run("man", "-l '" + At("share/man/man1/").string() + program + ".1.gz'", "LC_ALL=C");
    for (const char* command : {"wait MS", "key NAME", "type TEXT", "move X Y", "click X Y",
                                "drag X1 Y1 X2 Y2", "shot NAME", "dump NAME", "SCRIPT FORMAT"}) {
      EXPECT_NE(text.out.find(command), std::string::npos) << program << ": " << command;
    }
  }
}

TEST_F(Installed, TheDocumentsNameTheLicenceAndCreditTheFonts) {
  EXPECT_NE(ReadFile(At("share/doc/korvant/font-credits.txt")).find("Dr. A. V. Hershey"),
            std::string::npos);
  EXPECT_NE(ReadFile(At("share/doc/korvant/copyright")).find("font-credits.txt"),
            std::string::npos);
}

// The Debian package, made by cpack from this build.
TEST(DebianPackage, HoldsTheInstallAndSaysWhatItNeeds) {
  const korvant_test::TempFolder out;
  const auto run = [&out](const std::string& program, const std::string& args) {
    const korvant_test::TempFolder scratch;
    return korvant_test::RunProgram(program, args, scratch.path(), "", out.path());
  };
  const Outcome made =
      run("cpack", "-G DEB --config '" KORVANT_BUILD_DIR "/CPackConfig.cmake' -B '" +
                       out.path().string() + "'");
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  // Debian packages are named name_version_architecture.deb, for example
  // korvant_<version>_amd64.deb. dpkg ends the architecture with a newline, which the lambda cuts
  // off; if dpkg printed nothing, the name would match no file and the next assertion would stop
  // the test.
  const std::string deb = out.path().string() + "/korvant_" KORVANT_VERSION "_" + [] {
    std::string arch =
        korvant_test::RunProgram("dpkg", "--print-architecture", fs::temp_directory_path()).out;
    return arch.substr(0, arch.find('\n'));
  }() + ".deb";
  ASSERT_TRUE(fs::exists(deb)) << made.out;

  const Outcome info = run("dpkg-deb", "-I '" + deb + "'");
  ASSERT_EQ(info.status, 0) << info.err;
  // dpkg-deb -I indents the control fields by one space. Entries ending in a newline must match
  // the whole value; Maintainer and Description are matched only as far as written.
  for (const char* field :
       {" Package: korvant\n", " Version: " KORVANT_VERSION "\n", " Section: graphics\n",
        " Maintainer: ", " Description: frame-by-frame vector animation editor"}) {
    EXPECT_NE(info.out.find(field), std::string::npos) << field << "\n" << info.out;
  }
  // The libraries the programs link, found by dpkg-shlibdeps.
  const std::size_t depends = info.out.find(" Depends: ");
  ASSERT_NE(depends, std::string::npos) << info.out;
  // Cutting out the single Depends line means that a library named elsewhere, as in the
  // description, does not count.
  const std::string needs = info.out.substr(depends, info.out.find('\n', depends) - depends);
  // The names are matched as substrings, so "libavcodec" accepts whatever version number the
  // distribution appends to it.
  for (const char* library : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libpng16-16", "libsndfile1",
                              "libavcodec", "libwebp"}) {
    EXPECT_NE(needs.find(library), std::string::npos) << library << ": " << needs;
  }

  const Outcome contents = run("dpkg-deb", "-c '" + deb + "'");
  ASSERT_EQ(contents.status, 0) << contents.err;
  std::set<std::string> paths;
  std::istringstream lines(contents.out);
  for (std::string line; std::getline(lines, line);) {
    // Each listed line ends in a path such as " ./usr/bin/demo". Skipping three characters from
    // the match leaves "usr/bin/demo", the form used in `wanted`.
    const std::size_t at = line.find(" ./");
    if (at != std::string::npos) paths.insert(line.substr(at + 3));
  }
  std::vector<std::string> wanted = {
      "usr/share/applications/korvant-animator.desktop",
      "usr/share/applications/korvant-demo.desktop",
      "usr/share/mime/packages/korvant.xml",
      "usr/share/icons/hicolor/scalable/apps/korvant.svg",
      "usr/share/doc/korvant/copyright",
      "usr/share/doc/korvant/font-credits.txt",
      "usr/share/korvant/e_about.hlp",
      "usr/share/korvant/open.rpd",
      "usr/share/korvant/korvant.doc",
  };
  for (const char* program : kPrograms) {
    wanted.push_back("usr/bin/" + std::string(program));
    wanted.push_back("usr/share/man/man1/" + std::string(program) + ".1.gz");
  }
  for (const int size : kIconSizes) {
    wanted.push_back("usr/share/icons/hicolor/" + std::to_string(size) + "x" +
                     std::to_string(size) + "/apps/korvant.png");
  }
  // This is a subset check: files beyond the wanted ones are accepted as long as the next loop
  // finds them under usr/.
  for (const std::string& path : wanted) EXPECT_TRUE(paths.contains(path)) << path;
  for (const std::string& path : paths) {
    EXPECT_TRUE(path.starts_with("usr/")) << path << " lies outside /usr";
  }
}

}  // namespace
