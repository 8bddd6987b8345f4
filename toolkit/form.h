// A frameless top-level window without a taskbar button: owned by a hidden tool window,
// painted in one background colour, closed by Escape, dragged by its own surface.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "toolkit/handles.h"
#include "toolkit/window.h"

namespace tk {

class Form final : public Window {
public:
    ~Form() override;

    // `onCreated` runs once, after the form and its children exist and before it is shown.
    // A show it asks for takes effect when it returns (see onWindowPosChanging).
    using ChildrenBuilder = std::function<bool(HWND form)>;
    using CreatedHandler = std::function<void()>;

    // The creation sequence: the hidden form at `bounds`, its children, the created event,
    // then SW_SHOW if the form still exists. False if a window could not be created.
    bool create(const Bounds& bounds, std::string_view caption, const ChildrenBuilder& children,
                const CreatedHandler& onCreated);

    // The colour every paint fills the client area with; until set, COLOR_BTNFACE.
    void setBackgroundColor(COLORREF color);
    COLORREF backgroundColor() const;

    void setLeft(int left);
    void setTop(int top);
    int width() const;
    int height() const;

    // The hidden tool window that owns the form, so that the form has no taskbar button.
    HWND hiddenOwner() const { return owner_.handle(); }

    // The form's background colour under the child: one colour all over.
    void paintBackgroundUnder(const Window& child, HDC dc) const override;

    // Sees every message of the form before the form handles it: for owners that react to
    // system notices (time changes, a restarted shell) without subclassing.
    using MessageObserver = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
    void setMessageObserver(MessageObserver observer) { observer_ = std::move(observer); }

    // Runs the message loop until the quit request, or until the form is gone even if a
    // nested loop took that request; returns the quit code (0 without one). Escape without
    // Ctrl, Shift or Alt on the form or any of its children closes the form.
    int runMessageLoop();

private:
    class HiddenOwner final : public Window {
    public:
        bool create();
    };

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onEraseBackground(HDC dc);
    LRESULT onLeftButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT onSystemCommand(WPARAM wParam, LPARAM lParam);
    LRESULT onSize(WPARAM wParam, LPARAM lParam);
    LRESULT onWindowPosChanging(WPARAM wParam, LPARAM lParam);
    bool closesOnEscape(const MSG& message) const;
    void fillBackground(HDC dc, const RECT& area) const;

    HiddenOwner owner_;
    std::optional<COLORREF> background_;
    Brush backgroundBrush_;
    MessageObserver observer_;
    bool inCreatedHandler_ = false;
    std::optional<UINT> deferredShow_;  // the SWP_ flags of a show asked for in the handler
};

}  // namespace tk
