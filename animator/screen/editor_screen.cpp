/*
 * Runs the editor's main loop and paints its screen. RunEditor sets up the toolkit and the screen,
 * then calls EditorStep until the exit is confirmed. A step waits for input and passes it to the
 * bar's events or, for a press between the drawing area's rows, to the current tool. How much
 * Repaint paints depends on the bits of editor.repaintFlags, which callers set just before a
 * redraw and clear right after it.
 */
#include "animator/screen/editor_screen.h"

#include "animator/model/drawing.h"
#include "animator/render/render.h"
#include "animator/screen/editor_menus.h"
#include "animator/screen/recovery.h"
#include "animator/screen/start_file.h"
#include "animator/tools/drawing_tools.h"
#include "animator/tools/modify_tools.h"
#include "animator/tools/optimize.h"
#include "platform/recovery.h"
#include "platform/services.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/text_utils.h"

namespace animator {
namespace {

namespace kv = korvant;

// The 256-colour driver the renderer enters, beside the toolkit's own.
void RegisterRenderDriver() {
  screen.renderDriver = kv::gr::InstallUserDriver(kv::kSvgaDriverName);
  kv::gr::RegisterDriver(kv::gr::kSvga256DriverImage);
}

}  // namespace

void RedrawScreen(kv::Desktop& desk) {
  kv::RedrawInPlace(desk);
}

void RedrawKeepingPicture(kv::Desktop& desk) {
  // Repaint reads the flags from the shared editor state, not from a parameter. Left set, the bit
  // would keep later full redraws from clearing the old picture.
  editor.repaintFlags = kKeepPicture;
  RedrawScreen(desk);
  editor.repaintFlags = 0;
}

void DrawBottomPanels(kv::Desktop& desk) {
  kv::DrawPanel(8, 450, 332, 479, kv::kPanelFace, false, desk);
  kv::DrawPanel(334, 450, 634, 479, kv::kPanelFace, false, desk);
  DrawFrameCounter(desk);
}

void EditorDesktop::Repaint() {
  // The two bits work independently: kKeepPicture skips both the clearing and the points,
  // kNoPanels skips the bottom panels, and flags of 0 paint everything.
  if ((editor.repaintFlags & kKeepPicture) == 0) {
    kv::ClearScreen(*this);
    DrawPointsFrom(1, *this);
  }
  if ((editor.repaintFlags & kNoPanels) == 0) DrawBottomPanels(*this);
}

void DrawFrameCounter(kv::Desktop& desk) {
  kv::gr::SetTextStyle(kv::gr::kSmallFont, kv::gr::kHorizDir, 7);
  kv::gr::SetTextJustify(kv::gr::kCenterText, kv::gr::kCenterText);
  kv::DrawPanel(507, 452, 555, 477, 5, true, desk);
  kv::DrawReliefText(533, 461, kv::IntegerToText(editor.currentFrameIndex), true, 10, desk);
}

void PrepareForTool(kv::Desktop& desk) {
  // With prepareScreen the whole picture is painted anew without the panels. Otherwise the picture
  // stays and just the strips above and below the drawing area are blanked.
  if (editor.prepareScreen) {
    editor.repaintFlags = kNoPanels;
    desk.Repaint();
    editor.repaintFlags = 0;
    return;
  }
  kv::HideMouse(desk.regs);
  kv::gr::SetFillStyle(kv::gr::kSolidFill, 0);
  kv::gr::Bar(kDrawingArea.left, 0, kDrawingArea.right, kDrawingArea.top);
  kv::gr::Bar(kDrawingArea.left, kDrawingArea.bottom, kDrawingArea.right, 639);
  kv::ShowMouse(desk.regs);
}

void ToolDispatch(kv::Desktop& desk) {
  PrepareForTool(desk);
  switch (screen.currentTool) {
    case kRectangleTool:
    case kCircleTool:
    case kEllipseTool:
    case kLineTool:
    case kFillTool:
      DragShape(screen.currentTool, desk);
      break;
    case kFreeHandTool:
      FreeHand(desk);
      break;
    case kMovePointTool:
    case kDeletePointTool:
    case kInsertPointTool:
      PickPoint(screen.currentTool, desk);
      break;
    case kMoveAreaTool:
      MoveArea(desk);
      break;
    case kDeleteAreaTool:
      DeleteArea(desk);
      break;
    default:
      break;
  }
  // A tool may end on a press (Move Area's drop, Delete Point's hit): the press that
  // ended it must not start it again.
  for (;;) {
    int mx = 0, my = 0;
    std::uint16_t held = 0;
    kv::GetMouse(mx, my, held, desk.regs);
    // A quit request ends this wait too, so a button held down cannot keep the program from
    // reaching the exit question.
    if (held == 0 || platform::QuitRequested()) break;
  }
  // Brings back the bottom panels that PrepareForTool blanked or left out, without clearing what
  // the tool has drawn.
  RedrawKeepingPicture(desk);
  platform::RecoveryChanged();
}

bool EditorStep(kv::Desktop& desk) {
  int x = 0, y = 0;
  std::uint16_t buttons = 0;
  // Between steps the drawing stands as the last change left it.
  WaitMouse(x, y, buttons, true, desk, platform::RecoveryIdle);
  // Must come before any branch below: RecoveryIdle may have left a copy half made, and its
  // remaining slices would come from a changed drawing.
  EndCopyUnderWay();
  if (platform::QuitRequested()) {
    // Cleared before the question is asked, since waits such as WaitMouse return at once while a
    // request stands.
    platform::ClearQuitRequest();
    ConfirmExit(0, desk);
  } else if (y < kDrawingArea.top || y > kDrawingArea.bottom || platform::KeyPressed()) {
    // Rows 26 and 446 still belong to the tool; 25 and 447 come here, as does a waiting key
    // wherever the pointer is. Pump leaves its event in lastEvent, which Act then takes.
    desk.Pump();
    Act(kv::dispatch.lastEvent, desk);
  } else if (screen.currentTool != 0) {
    ToolDispatch(desk);
  }
  platform::SetUnsavedWork(DrawingSignature() != editor.savedSignature);
  return !screen.exitConfirmed;
}

void BuildScreen(kv::Desktop& desk) {
  kv::settings.paletteScheme = 6;
  desk.ApplyPalette();
  InitDrawing(desk);
  editor.showPoints = false;
  editor.markerSize = 2;
  drawingTools.drawRadius = false;
  screen.currentTool = 0;
  screen.exitConfirmed = false;
  editor.currentColour = 15;
  kv::settings.windowType = 0;
  kv::settings.zoomOpen = true;
  kv::settings.zoomSteps = 15;
  kv::settings.zoomSlowdown = 10;
  kv::settings.hotLetterInColour = true;

  AddBarButtons(desk);
  DrawFrameCounter(desk);
}

void ResetEditor() {
  ResetDrawing();
  ResetDrawingTools();
  optimizeRun = OptimizeRun{};
  render = RenderState{};
  screen = ScreenState{};
  EndCopyUnderWay();
}

void StartHeadlessEditor(const platform::PcConfig& config) {
  kv::StartHeadless(config, kv::Build::Editor);
  ResetEditor();
  // After ResetEditor, which replaces the whole of `screen` and would wipe the driver number
  // stored here.
  RegisterRenderDriver();
}

void RunEditor() {
  kv::SelectBuild(kv::Build::Editor);
  RegisterRenderDriver();
  EditorDesktop desk;
  desk.Init();
  BuildScreen(desk);
  OpenStartFile(desk);
  // After OpenStartFile, so that a recovered drawing, when accepted, replaces the one named on the
  // command line.
  StartRecovery(desk);
  while (EditorStep(desk)) {
  }
  platform::RecoveryDone();
  desk.Done();
}

}  // namespace animator
