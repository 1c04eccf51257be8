/*
 * Opens or plays the file named by the first command-line parameter. The extension alone decides:
 * the animation extension, in any case, goes to the player and everything else to the drawing
 * loader. Both paths report a failure in a message box and return normally, so the editor goes on.
 */
#include "animator/screen/start_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/render/render.h"
#include "animator/screen/editor_screen.h"
#include "platform/services.h"
#include "toolkit/dialogs/message_box.h"

namespace animator {
namespace {

namespace kv = korvant;

bool EndsWithAnyCase(std::string_view text, std::string_view suffix) {
  // The length test must come first, because for a shorter text the start of the comparison would
  // lie before its beginning. The casts are needed because tolower is undefined for negative char
  // values.
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

void TellMissing(const std::string& name, kv::Desktop& desk) {
  kv::MessageBox("Missing filename", "Cannot read`" + name + "`because this file don't exist",
                 desk);
}

void PlayStartAnimation(const std::string& name, kv::Desktop& desk) {
  // A missing file returns here, so imageCount is looked at just for a file that the player could
  // open.
  if (PlayAnimationFile(name, desk) == kRenderNoFile) return TellMissing(name, desk);
  // The player found no whole image to show.
  if (render.imageCount == 0) kv::MessageBox("File Error", name + "`is not an animation", desk);
}

void OpenStartDrawing(const std::string& name, kv::Desktop& desk) {
  const DrawingLoad load = LoadDrawing(name, desk);
  // The screen as built, with the drawing loaded, under the box that tells of it.
  editor.repaintFlags = 0;
  RedrawScreen(desk);
  if (load == DrawingLoad::NotOpened) {
    TellMissing(name, desk);
  } else if (load == DrawingLoad::NotADrawing) {
    kv::MessageBox("File Error", name + "`is not a drawing", desk);
  }
}

}  // namespace

void OpenStartFile(kv::Desktop& desk) {
  if (platform::ParamCount() < 1) return;
  const std::string name = platform::ParamStr(1);
  if (EndsWithAnyCase(name, kAnimationExtension)) {
    PlayStartAnimation(name, desk);
  } else {
    OpenStartDrawing(name, desk);
  }
}

}  // namespace animator
