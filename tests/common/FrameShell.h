// The main window frame of a window test: set as the program's main form
// (shown unless told otherwise) with the rights off; by default tabbed
// windows and user level 7. Header only; for the tests that link the form
// library.
#pragma once

#include "ui/forms/FormLauncher.h"
#include "ui/forms/MainFrame.h"
#include "core/session/TFSDM.h"

#include <optional>

namespace testenv {

struct FrameShellOptions {
    bool shown = true;
    std::optional<bool> tabbed = true;     // TabbedWindows; nullopt leaves it as it is
    std::optional<int> userLevel = 7;      // UserLevel; nullopt leaves it as it is
};

struct FrameShell {
    TMainFrame frame;

    explicit FrameShell(const FrameShellOptions &options = {})
    {
        SetMainForm(&frame);
        if (options.shown)
            frame.show();
        if (options.tabbed)
            CoreValues.TabbedWindows = *options.tabbed;
        CoreValues.RightsActive = false;
        if (options.userLevel)
            CoreValues.UserLevel = *options.userLevel;
    }
    ~FrameShell() { SetMainForm(nullptr); }
    FrameShell(const FrameShell &) = delete;
    FrameShell &operator=(const FrameShell &) = delete;
};

}  // namespace testenv
