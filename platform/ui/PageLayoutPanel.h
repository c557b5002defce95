#pragma once

#include "platform/ui/PrintInfo.h"

#include <functional>

class QPageSetupDialog;

namespace platform {

class Window;

// The page set-up dialog (paper, orientation, margins) for a print info,
// as a sheet of a window (modal to it alone) or on its own. It returns at
// once; the end gets kOKButton with the info as the dialog left it (the
// other settings kept), or kCancelButton with the info unchanged. Main thread.
namespace PageLayoutPanel {

constexpr int kOKButton = 1;
constexpr int kCancelButton = 0;
using End = std::function<void(int returnCode, const PrintInfo& info)>;

void beginSheetWithPrintInfo(const PrintInfo& info, Window* window, End end);
// The dialog shown now, or nullptr (tests answer it).
QPageSetupDialog* runningPanel();

} // namespace PageLayoutPanel
} // namespace platform
