// Attachment to the desktop's icon view, against a stand-in shell the test makes itself (Wine's
// desktop has no "Progman", "SHELLDLL_DefView" or "WorkerW"), and the layered window.
#include "clockface/desktop_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/stand_in_shell_win.h"
#include "tests/support/win_harness.h"
#include "toolkit/form.h"
#include "toolkit/trace.h"

namespace deskclock {
namespace {

// The first visible window below `window` is its owner: the lowest place an owned window has.
bool liesJustAboveItsOwner(HWND window) {
    // GW_HWNDNEXT walks down the z-order. Hidden windows are skipped so that only the first
    // visible window decides, and reaching the bottom with no visible window gives false.
    for (HWND next = GetWindow(window, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
        if (IsWindowVisible(next)) return next == GetWindow(window, GW_OWNER);
    }
    return false;
}

// The form's created handler attaches it and records its visibility and owner at that moment.
// Tests can then compare that state with the state after create returns. With no shell windows
// made, as in this base fixture, no icon view exists.
class Attachment : public ::testing::Test {
protected:
    void SetUp() override {
        // Also called in TearDown, so every test both starts and ends with this call.
        tk::testing::dropPendingQuit();
        // The handler runs inside create, so its captured results are already set when the ASSERT
        // checks create's result.
        ASSERT_TRUE(form.create(tk::Bounds{300, 200, 292, 87}, {}, {}, [this] {
            attached = attachToDesktop(form.handle());
            visibleInHandler = IsWindowVisible(form.handle()) != FALSE;
            ownerInHandler = GetWindow(form.handle(), GW_OWNER);
        }));
    }
    void TearDown() override { tk::testing::dropPendingQuit(); }

    // The shell must exist before the form: the attachment runs while it is created.
    testing::StandInShell shell;
    std::vector<std::wstring> traces;
    // Declared after traces and before form: members are built in declaration order, so the vector
    // outlives the sink and the sink catches traces emitted while the form is created.
    tk::ScopedTraceSink traceSink{[this](std::wstring_view line) { traces.emplace_back(line); }};
    tk::Form form;
    bool attached = false;
    bool visibleInHandler = false;
    HWND ownerInHandler = nullptr;
};

class AttachmentToProgman : public Attachment {
protected:
    void SetUp() override {
        // These windows exist before Attachment::SetUp creates the form, because the attachment
        // looks for them during creation.
        progman = shell.topLevel(L"Progman", true);
        view = shell.iconViewIn(progman);
        // A visible WorkerW with an icon view too: it must not be looked at.
        shell.iconViewIn(shell.topLevel(L"WorkerW", true));
        Attachment::SetUp();
    }
    HWND progman = nullptr;
    HWND view = nullptr;
};

// The icon view sits in Progman, so Progman becomes the owner, and the visible WorkerW's view is
// never chosen.
TEST_F(AttachmentToProgman, OwnsTheClockByProgmanAtTheBottomWithoutActivating) {
    EXPECT_TRUE(attached);
    EXPECT_TRUE(traces.empty());
    EXPECT_EQ(findIconView().handle(), view);
    EXPECT_EQ(ownerInHandler, progman);
    // The attachment's show takes effect when the created handler returns, unactivated as it
    // asks (the toolkit's own show would activate the form).
    EXPECT_FALSE(visibleInHandler);
    EXPECT_TRUE(IsWindowVisible(form.handle()));
    EXPECT_TRUE(liesJustAboveItsOwner(form.handle()));
    // Neither the foreground nor the active window may be the form, showing that the attachment's
    // show did not activate it.
    EXPECT_NE(GetForegroundWindow(), form.handle());
    EXPECT_NE(GetActiveWindow(), form.handle());
}

class AttachmentToWorkerW : public Attachment {
protected:
    void SetUp() override {
        // Progman is present but has no view, so the search must go on to the WorkerWs.
        shell.topLevel(L"Progman", true);                     // without an icon view
        shell.iconViewIn(shell.topLevel(L"WorkerW", false));  // hidden: a spare, skipped
        worker = shell.topLevel(L"WorkerW", true);
        view = shell.iconViewIn(worker);
        Attachment::SetUp();
    }
    HWND worker = nullptr;
    HWND view = nullptr;
};

TEST_F(AttachmentToWorkerW, FallsBackToTheFirstVisibleWorkerW) {
    // Only the visible WorkerW's view counts; the hidden WorkerW is passed over although it has a
    // view too.
    EXPECT_EQ(findDefViewInWorkerW().handle(), view);
    EXPECT_TRUE(attached);
    EXPECT_EQ(GetWindow(form.handle(), GW_OWNER), worker);
    EXPECT_TRUE(liesJustAboveItsOwner(form.handle()));
    EXPECT_TRUE(IsWindowVisible(form.handle()));
}

class AttachmentBehindAnEmptyWorkerW : public Attachment {
protected:
    void SetUp() override {
        // Two visible WorkerWs and no Progman; only the first visible WorkerW is searched, and it
        // is empty.
        shell.iconViewIn(shell.topLevel(L"WorkerW", true));  // later in the z-order
        shell.topLevel(L"WorkerW", true);                    // the first visible one, empty
        Attachment::SetUp();
    }
};

TEST_F(AttachmentBehindAnEmptyWorkerW, LooksOnlyInTheFirstVisibleWorkerW) {
    EXPECT_EQ(findDefViewInWorkerW().handle(), nullptr);
    EXPECT_FALSE(attached);
    // A failed attachment leaves the toolkit's hidden owner in place and does not show the form
    // during the handler.
    EXPECT_EQ(ownerInHandler, form.hiddenOwner());
    EXPECT_FALSE(visibleInHandler);
}

TEST_F(Attachment, WithoutAShellChangesNothingAndTheToolkitShowsTheClock) {
    EXPECT_FALSE(attached);
    // The base fixture made no shell windows, so exactly one trace reports the missing view.
    ASSERT_EQ(traces.size(), 1u) << "the missing icon view is told";
    EXPECT_NE(traces.front().find(L"no desktop icon view"), std::wstring::npos) << traces.front();
    EXPECT_EQ(ownerInHandler, form.hiddenOwner());
    EXPECT_FALSE(visibleInHandler);
    EXPECT_TRUE(IsWindowVisible(form.handle()));  // shown after the handler
    EXPECT_EQ(GetWindow(form.handle(), GW_OWNER), form.hiddenOwner());
}

TEST(WindowTransparency, SetsTheLayeredStyleAndTheGivenAttributes) {
    tk::testing::dropPendingQuit();
    tk::Form form;
    ASSERT_TRUE(form.create(tk::Bounds{10, 10, 100, 50}, {}, {}, {}));
    EXPECT_EQ(GetWindowLongW(form.handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);

    // A colour-key call must add WS_EX_LAYERED, which the form lacks until then, and store the
    // key, checked here as mid grey.
    EXPECT_TRUE(setWindowTransparency(form.handle(), kSeeThroughColor, 0, LWA_COLORKEY));
    EXPECT_NE(GetWindowLongW(form.handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    COLORREF key = 0;
    // Starting alpha at 1 is not needed for this check, since only the key and the flags are
    // compared.
    BYTE alpha = 1;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(form.handle(), &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(128, 128, 128));
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
    tk::testing::dropPendingQuit();
}

TEST(WindowTransparency, DefaultsToTheActiveWindowWithOpacity155AndAlphaFlag) {
    tk::testing::dropPendingQuit();
    tk::Form form;
    ASSERT_TRUE(form.create(tk::Bounds{10, 10, 100, 50}, {}, {}, {}));
    // With no window given, the active window is used, so the form is made foreground and active
    // first and the ASSERT confirms it.
    SetForegroundWindow(form.handle());
    SetActiveWindow(form.handle());
    ASSERT_EQ(GetActiveWindow(), form.handle());

    // The omitted opacity and flags default to 155 with LWA_ALPHA.
    EXPECT_TRUE(setWindowTransparency(std::nullopt, RGB(1, 2, 3)));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(form.handle(), &key, &alpha, &flags));
    EXPECT_EQ(alpha, 155);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    EXPECT_NE(GetWindowLongW(form.handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    tk::testing::dropPendingQuit();
}

TEST(WindowTransparency, AWindowThatIsGoneIsRefusedWithATrace) {
    tk::testing::dropPendingQuit();
    HWND gone = nullptr;
    {
        tk::Form form;
        ASSERT_TRUE(form.create(tk::Bounds{10, 10, 100, 50}, {}, {}, {}));
        // The Form is destroyed at the end of this block, so the handle no longer names a live
        // window.
        gone = form.handle();
    }
    std::vector<std::wstring> traces;
    // The sink is installed after the form is gone, so only the transparency call's trace is
    // collected.
    const tk::ScopedTraceSink sink(
        [&traces](std::wstring_view line) { traces.emplace_back(line); });
    EXPECT_FALSE(setWindowTransparency(gone, kSeeThroughColor, 0, LWA_COLORKEY));
    ASSERT_EQ(traces.size(), 1u);
    // rfind at position 0 checks that the trace starts with this prefix; 1400 is Win32's invalid
    // window handle error.
    EXPECT_EQ(traces.front().rfind(L"deskclock: SetLayeredWindowAttributes failed", 0), 0u);
    EXPECT_NE(traces.front().find(L"(error 1400)"), std::wstring::npos) << traces.front();
    tk::testing::dropPendingQuit();
}

}  // namespace
}  // namespace deskclock
