// The system's tooltip over some of a window's children: the standard control
// (TOOLTIPS_CLASSW), so its look, delays and high-contrast colours are the system's, with its
// text asked for each time it is about to open.
#pragma once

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

    // Creates the control, owned by the top-level window `owner` so that it goes with it,
    // and the message-only window that receives the control's notices. False on failure,
    // traced.
    bool create(HWND owner);
    // The tip shows while the pointer rests on `tool`, a window of this thread.
    bool addTool(HWND tool);

    // The dpi of the owner's monitor; the tip's font is the system's scaled from the system's
    // dpi to this one when it next opens. The system's by default.
    void setDpi(int dpi) { dpi_ = dpi; }
    int dpi() const { return dpi_; }

    HWND control() const { return control_.get(); }

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onNotify(NMHDR& header);
    void fitFontTo(const std::wstring& text);

    TextSource source_;
    int dpi_ = 0;  // 0: the system's
    OwnedWindow control_;
    // The text the control shows: it reads it after the notice returns, so it lives here.
    std::wstring text_;
    // The font given to the control where its own does not do: another scale, or a face with
    // the text's glyphs where the system's tooltip font lacks them.
    Font font_;
};

}  // namespace tk
