// Label refreshes must not leak GDI objects: the clock changes its time text every second for
// as long as it runs, so one lost brush or font per paint would exhaust the process's GDI
// handles within a day.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/win_harness.h"
#include "toolkit/form.h"
#include "toolkit/label.h"

namespace tk::testing {
namespace {

// Live GDI objects of this process.
// Wine quirk: GetGuiResources is a stub there (it returns 0 and sets
// ERROR_CALL_NOT_IMPLEMENTED). Wine keeps GDI objects in a handle table of 64K entries and
// accepts a handle whose upper word is 0 as "whatever lives at this index", so asking
// GetObjectType about every index counts the live objects. Windows checks the upper word as
// well, which is why GetGuiResources comes first.
int liveGdiObjects() {
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported != 0) return static_cast<int>(reported);
    int live = 0;
    for (UINT_PTR index = 0; index < 0x10000; ++index) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++live;
    }
    return live;
}

// The count must see what it is used to prove: a deliberate leak of 100 brushes moves it by
// exactly 100, and deleting them brings it back.
TEST(GdiObjectCount, SeesCreatedAndDeletedObjects) {
    const int before = liveGdiObjects();
    std::vector<HBRUSH> leaked;
    for (int i = 0; i < 100; ++i) leaked.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    EXPECT_EQ(liveGdiObjects(), before + 100);
    for (HBRUSH brush : leaked) DeleteObject(brush);
    EXPECT_EQ(liveGdiObjects(), before);
}

constexpr int kRounds = 2000;

// The clock's face in small: a form with a background, two see-through labels that paint the
// form's background under their text, and a plain label with its own background.
class LabelRefresh : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(form.create(Bounds{100, 100, 300, 120}, {},
                                [this](HWND parent) {
                                    return time.create(parent, Bounds{8, 3, 140, 40}, "time") &&
                                           lunar.create(parent, Bounds{8, 50, 200, 24}, "lunar") &&
                                           rule.create(parent, Bounds{8, 46, 265, 1}, "rule");
                                },
                                {}));
        form.setBackgroundColor(RGB(128, 128, 128));
        redrawAll(form.handle());
        pumpFor(100);
    }

    // One round changes everything a tick or a start can change; every change repaints at
    // once, so each round paints each label several times.
    void round(int i) {
        time.setText(std::to_string(i % 24) + ":" + std::to_string(10 + i % 50) + ":00");
        time.setTextColor(RGB(i % 256, 255, 0));
        lunar.setText(i % 2 ? "\xb6\xa1\xd3\xcf\xc4\xea(\xbc\xa6)" : "\xd5\xfd\xd4\xc2");
        lunar.setTextColor(RGB(0, i % 256, 255));
        rule.setText(i % 3 ? "" : "-");
        rule.setBackgroundColor(RGB(255, 255, i % 256));
        rule.setTextColor(RGB(i % 256, 0, 0));
    }

    Form form;
    TransparentLabel time{
        LabelStyle{"Tahoma", 32, HorizontalAlignment::left, VerticalAlignment::centre, false},
        "0:00:00"};
    TransparentLabel lunar{
        LabelStyle{"Tahoma", 14, HorizontalAlignment::left, VerticalAlignment::centre, true}, ""};
    PlainLabel rule{
        LabelStyle{"Tahoma", 12, HorizontalAlignment::left, VerticalAlignment::centre, true}, ""};
};

TEST_F(LabelRefresh, ThousandsOfChangesLeaveTheGdiObjectCountAsItWas) {
    // The first rounds make what lives as long as the labels (their fonts).
    for (int i = 0; i < 10; ++i) round(i);
    pumpFor(50);
    const int before = liveGdiObjects();
    for (int i = 0; i < kRounds; ++i) {
        round(i);
        if (i % 100 == 0) pumpFor(1);  // also paint through the queue, as the running clock does
    }
    pumpFor(50);
    EXPECT_EQ(liveGdiObjects(), before) << "after " << kRounds << " rounds of changes";
}

// Resizing and exposing the window repaints through WM_PAINT and WM_ERASEBKGND from the
// system rather than from a label's own refresh.
TEST_F(LabelRefresh, RepeatedExposuresLeaveTheGdiObjectCountAsItWas) {
    for (int i = 0; i < 10; ++i) redrawAll(form.handle());
    const int before = liveGdiObjects();
    for (int i = 0; i < kRounds / 4; ++i) {
        RedrawWindow(form.handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    pumpFor(50);
    EXPECT_EQ(liveGdiObjects(), before);
}

}  // namespace
}  // namespace tk::testing
