// The system's tooltip as a tracking tip: the standard control (TOOLTIPS_CLASSW), so its look
// and high-contrast colours are the system's, opened and closed by its owner at a point of
// its choosing, with its text asked each time it opens.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <string>

#include "toolkit/handles.h"
#include "toolkit/window.h"

namespace tk {

class ToolTip final : public Window {
public:
    // The text to show, code page 936 bytes; "\r\n" breaks a line. Asked only when the tip is
    // about to open (the pointer has rested on a tool), never otherwise.
    using TextSource = std::function<std::string()>;
    explicit ToolTip(TextSource source) : source_(std::move(source)) {}

    // Creates the control, owned by the top-level window `owner` so that it goes with it, with
    // its one tracking tool, and the message-only window that receives the control's notices.
    // False on failure, traced.
    bool create(HWND owner);

    // Opens the tip with its top-left corner `below` pixels under `screen` (a pointer's hot
    // spot), or moves it there if open; it stays until closed. It is kept on that monitor's
    // work area: where it would run off the bottom it goes above the point instead.
    void openAt(POINT screen, int below = 0);
    void close();
    bool isOpen() const { return open_; }
    // An open tip asks for its text again (a new day), at the same place.
    void refresh();

    // The dpi of the owner's monitor; the tip's font is the system's scaled from the system's
    // dpi to this one when it next opens. The system's by default.
    void setDpi(int dpi) { dpi_ = dpi; }
    int dpi() const { return dpi_; }

    HWND control() const { return control_.get(); }

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onNotify(NMHDR& header);
    void fitFontTo(const std::wstring& text);
    // The control's TOOLINFO of the tracking tool.
    TOOLINFOW tool() const;
    bool addTrackingTool();
    void keepOnWorkArea(POINT point, int below);

    TextSource source_;
    int dpi_ = 0;  // 0: the system's
    OwnedWindow control_;
    bool open_ = false;
    POINT openedAt_{};
    int openedBelow_ = 0;
    // The text the control shows: it reads it after the notice returns, so it lives here.
    std::wstring text_;
    // The font given to the control where its own does not do: another scale, or a face with
    // the text's glyphs where the system's tooltip font lacks them.
    Font font_;
};

}  // namespace tk
