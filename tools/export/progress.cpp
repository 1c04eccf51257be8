/*
 * Shows progress on one of two streams, the bar taking precedence over the plain lines. A total
 * below kLong sets both to null, which silences every method. Draw does all the bar's printing,
 * and the destructor ends its line if Finished was not reached.
 */
#include "tools/export/progress.h"

#include <unistd.h>

namespace korvant_export {

Progress::Progress(int total, const std::string& output)
    : Progress(total, output, stdout, isatty(STDERR_FILENO) != 0 ? stderr : nullptr) {}

Progress::Progress(int total, const std::string& output, std::FILE* lines, std::FILE* bar)
    : total_(total),
      output_(output),
      lines_(total >= kLong ? lines : nullptr),
      bar_(total >= kLong ? bar : nullptr) {
  if (bar_ != nullptr) {
    Draw(0);
  } else if (lines_ != nullptr) {
    std::fprintf(lines_, "Exporting %d images to %s\n", total_, output_.c_str());
  }
}

Progress::~Progress() {
  if (bar_ != nullptr && !finished_) std::fputc('\n', bar_);
}

void Progress::Draw(int count) {
  // The long long keeps 100 * count from overflowing. 7 of 30 gives 23 percent, drawn as 2 full
  // cells of 10. The total cannot be 0 here, since a bar exists only from kLong images up.
  const int percent = static_cast<int>(100LL * count / total_);
  // Redraws only when the percentage changes; the initial -1 lets 0 through.
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  constexpr int kCells = 10;
  const int full = percent * kCells / 100;
  std::fprintf(bar_, "\rExporting %d images to %s  [%s%s] %d%%", total_, output_.c_str(),
               std::string(static_cast<std::size_t>(full), '#').c_str(),
               std::string(static_cast<std::size_t>(kCells - full), '-').c_str(), percent);
  std::fflush(bar_);
}

void Progress::Done(int count) {
  if (bar_ != nullptr) Draw(count);
}

void Progress::Finished() {
  finished_ = true;
  if (bar_ != nullptr) {
    Draw(total_);
    std::fputc('\n', bar_);
  } else if (lines_ != nullptr) {
    std::fprintf(lines_, "Done: %d images\n", total_);
  }
}

}  // namespace korvant_export
