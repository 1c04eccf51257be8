// How far a long export is: a bar redrawn on standard error when that is a terminal,
// otherwise a line at the start and one at the end on standard output.
#pragma once

#include <cstdio>
#include <string>

namespace korvant_export {

class Progress {
 public:
  // For `total` images to `output`, on the process's own streams.
  Progress(int total, const std::string& output);
  // The same onto `lines` (the plain lines) or `bar` (the terminal's bar, when given).
  Progress(int total, const std::string& output, std::FILE* lines, std::FILE* bar);
  // An export that stopped part-way ends the bar's line, for the message that follows.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `count` images are written.
  void Done(int count);
  // All are.
  void Finished();

  static constexpr int kLong = 20;  // fewer images pass without a word

 private:
  void Draw(int count);

  int total_;
  std::string output_;
  std::FILE* lines_;
  std::FILE* bar_;
  int shownPercent_ = -1;
  bool finished_ = false;
};

}  // namespace korvant_export
