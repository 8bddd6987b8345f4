// Labels on a real form: what a change repaints, and what the pixels show afterwards.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/win_harness.h"
#include "toolkit/form.h"
#include "toolkit/label.h"

namespace tk::testing {
namespace {

// The form's colour, passed to the pixel checks as the colour that counts as no ink: a transparent
// label shows it wherever no glyph is drawn.
constexpr COLORREF kBackground = RGB(0, 96, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Big enough for the neighbour, which ends at 220 + 90 = 310, and for the 200 x 100 label placed
// at 10, 10 in the placement tests.
constexpr Bounds kFormBounds{120, 120, 320, 140};

// The defaults (left, centre, wrap) give the first row of the flags table, so fixture labels draw
// with DT_NOCLIP | DT_WORDBREAK | DT_VCENTER.
LabelStyle styleOf(HorizontalAlignment horizontal = HorizontalAlignment::left,
                   VerticalAlignment vertical = VerticalAlignment::centre, bool wordWrap = true) {
    // A face every Wine prefix has, so that glyph sizes are known.
    return LabelStyle{"Tahoma", 32, horizontal, vertical, wordWrap};
}

// DrawText flags: DT_NOCLIP always; with word wrap DT_WORDBREAK | DT_VCENTER whatever the
// vertical alignment (which then has no effect); without, DT_SINGLELINE and the alignment.
struct FlagsCase {
    HorizontalAlignment horizontal;
    VerticalAlignment vertical;
    bool wordWrap;
    // Compared for equality with the whole result, so any extra bit fails the row.
    UINT expected;
};

class DrawTextFlags : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(DrawTextFlags, FollowAlignmentAndWrap) {
    const FlagsCase& c = GetParam();
    // The face and size here are arbitrary; only alignment and wrap vary across the table.
    EXPECT_EQ(drawTextFlags(LabelStyle{"", 12, c.horizontal, c.vertical, c.wordWrap}), c.expected);
}

using H = HorizontalAlignment;
using V = VerticalAlignment;
// DT_LEFT and DT_TOP are both 0, so left or top alignment adds no bit. The row {left, top, false}
// is therefore just DT_NOCLIP | DT_SINGLELINE.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawTextFlags,
    ::testing::Values(
        FlagsCase{H::left, V::centre, true, DT_NOCLIP | DT_WORDBREAK | DT_VCENTER},
        FlagsCase{H::centre, V::top, true, DT_NOCLIP | DT_CENTER | DT_WORDBREAK | DT_VCENTER},
        FlagsCase{H::right, V::bottom, true, DT_NOCLIP | DT_RIGHT | DT_WORDBREAK | DT_VCENTER},
        FlagsCase{H::left, V::top, false, DT_NOCLIP | DT_SINGLELINE},
        FlagsCase{H::centre, V::centre, false, DT_NOCLIP | DT_CENTER | DT_SINGLELINE | DT_VCENTER},
        FlagsCase{H::right, V::bottom, false, DT_NOCLIP | DT_RIGHT | DT_SINGLELINE | DT_BOTTOM}));

// A form in a known colour with two transparent labels side by side and a plain rule below.
class LabelOnForm : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Given its colour before the form exists; later tests count every rule pixel as white.
        rule.setBackgroundColor(kWhite);
        // The child callback's && stops at the first child that fails to create, so the form
        // creation fails and the assertion stops the test.
        ASSERT_TRUE(form.create(kFormBounds, {},
                                [this](HWND parent) {
                                    return label.create(parent, Bounds{10, 10, 200, 50}, "label") &&
                                           neighbour.create(parent, Bounds{220, 10, 90, 50},
                                                            "neighbour") &&
                                           rule.create(parent, Bounds{10, 80, 200, 2}, "rule");
                                },
                                {}));
        form.setBackgroundColor(kBackground);
        // The background is set after creation, so the whole form is redrawn and pumped to make
        // the first capture show labels over green.
        redrawAll(form.handle());
        pumpFor(100);  // let the exposure of the freshly shown window be painted
    }

    // In form client coordinates, the same frame that pixels() captures.
    RECT labelArea() const { return rectInParent(label.handle()); }
    // Each call takes a fresh capture, so captures taken before and after a change can be
    // compared.
    Pixels pixels() const { return Pixels::capture(form.handle()); }

    Form form;
    // Long text, so the label has ink before any change; the neighbour's "44" lets tests see that
    // it is left alone.
    TransparentLabel label{styleOf(), "88:88:88"};
    TransparentLabel neighbour{styleOf(), "44"};
    // No text, so only its background colour shows.
    PlainLabel rule{styleOf(), ""};
};

// Every change, even to what the label already has, repaints the label at once and nothing
// else: not the form around it, not its neighbours.
struct RefreshCase {
    const char* name;
    std::function<void(TransparentLabel&)> change;
};

class LabelRefresh : public LabelOnForm, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(LabelRefresh, RepaintsOnlyTheLabelsRectangleAtOnce) {
    MessageSpy spy;
    // All four windows are watched before the change, so a paint of any of them is counted.
    for (HWND window : {form.handle(), label.handle(), neighbour.handle(), rule.handle()}) {
        spy.watch(window);
    }
    GetParam().change(label);

    // Read before any pumping: a paint recorded here happened inside the change call itself.
    const auto paints = spy.of(label.handle(), WM_PAINT);
    ASSERT_EQ(paints.size(), 1u) << "the label repaints before the call returns";
    EXPECT_EQ(spy.count(label.handle(), WM_ERASEBKGND), 1) << "the old glyphs are erased";
    const RECT whole = clientRect(label.handle());
    // The update region is the label's whole client area, not just the part where the glyphs
    // differ.
    EXPECT_TRUE(EqualRect(&paints[0].update, &whole));

    // After pumping, a second deferred paint of the label, or any paint elsewhere, would show in
    // the counts.
    pumpFor(100);
    for (HWND other : {form.handle(), neighbour.handle(), rule.handle()}) {
        EXPECT_EQ(spy.count(other, WM_PAINT), 0);
        EXPECT_EQ(spy.count(other, WM_ERASEBKGND), 0);
    }
    EXPECT_EQ(spy.count(label.handle(), WM_PAINT), 1);
}

// Same-text and same-colour cases are included, so a change that returns early on an unchanged
// value fails the test.
INSTANTIATE_TEST_SUITE_P(
    Changes, LabelRefresh,
    ::testing::Values(
        RefreshCase{"SameText", [](TransparentLabel& l) { l.setText(l.text()); }},
        RefreshCase{"OtherText", [](TransparentLabel& l) { l.setText("12:00:00"); }},
        RefreshCase{"EmptyText", [](TransparentLabel& l) { l.setText({}); }},
        RefreshCase{"SameColour", [](TransparentLabel& l) { l.setTextColor(l.textColor()); }},
        RefreshCase{"OtherColour", [](TransparentLabel& l) { l.setTextColor(RGB(255, 0, 0)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelOnForm, ShorterTextLeavesNoTraceOfTheLongerOne) {
    const RECT area = labelArea();
    // Begins 45 px into the label. One W at size 32 is expected to end before it, while six Ws run
    // past it.
    const RECT beyondShortText{area.left + 45, area.top, area.right, area.bottom};
    label.setText("WWWWWW");
    ASSERT_TRUE(pixels().inkBounds(beyondShortText, kBackground)) << "long text not drawn";

    label.setText("W");
    const Pixels afterChange = pixels();
    EXPECT_FALSE(afterChange.inkBounds(beyondShortText, kBackground));
    redrawAll(form.handle());
    // A full redraw must give the same pixels, so the change left no stale or missing ink.
    EXPECT_TRUE(afterChange.sameIn(pixels(), clientRect(form.handle())))
        << "the label looks as if drawn afresh";
}

TEST_F(LabelOnForm, SameTextLooksTheSame) {
    const Pixels before = pixels();
    // Passes a copy of the label's current text as the new text.
    label.setText(std::string(label.text()));
    EXPECT_TRUE(before.sameIn(pixels(), clientRect(form.handle())));
}

TEST_F(LabelOnForm, DrawsOnlyGlyphsInItsTextColour) {
    const RECT area = labelArea();
    label.setTextColor(RGB(255, 0, 0));
    const Pixels drawn = pixels();
    const int red = drawn.count(area, [](COLORREF c) {
        return GetRValue(c) > 200 && GetGValue(c) < 40 && GetBValue(c) < 40;
    });
    EXPECT_GT(red, 50);
    // Black is the colour it had; a glyph edge blends red into the green background.
    const int dark = drawn.count(area, [](COLORREF c) {
        // The old colour, black, must have disappeared completely.
        return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60;
    });
    EXPECT_EQ(dark, 0);
    // Only blends of red glyphs over the green form: no cell background of another colour.
    EXPECT_EQ(drawn.count(area, [](COLORREF c) { return GetBValue(c) != 0; }), 0);
}

TEST_F(LabelOnForm, EmptyTextDrawsNothing) {
    ASSERT_TRUE(pixels().inkBounds(labelArea(), kBackground));
    label.setText({});
    // Clearing the text removes all ink from the label, while the neighbour's ink stays.
    EXPECT_FALSE(pixels().inkBounds(labelArea(), kBackground));
    EXPECT_TRUE(pixels().inkBounds(rectInParent(neighbour.handle()), kBackground));
}

TEST_F(LabelOnForm, NewFormBackgroundShowsUnderTransparentLabels) {
    constexpr COLORREF kBlue = RGB(0, 0, 160);
    form.setBackgroundColor(kBlue);
    // The new background appears only after pumping messages.
    pumpFor(100);
    const Pixels repainted = pixels();
    const RECT whole = clientRect(form.handle());
    EXPECT_EQ(repainted.count(whole, [](COLORREF c) { return c == kBackground; }), 0)
        << "the old background stays somewhere, likely under a label";
    EXPECT_TRUE(repainted.inkBounds(labelArea(), kBlue)) << "the label's text is drawn again";
    const RECT ruleArea = rectInParent(rule.handle());
    EXPECT_EQ(repainted.count(ruleArea, [](COLORREF c) { return c == kWhite; }),
              (ruleArea.right - ruleArea.left) * (ruleArea.bottom - ruleArea.top));
}

TEST_F(LabelOnForm, PlainLabelFillsItsRectangleWithItsBackgroundColour) {
    const RECT ruleArea = rectInParent(rule.handle());
    const int size = (ruleArea.right - ruleArea.left) * (ruleArea.bottom - ruleArea.top);
    const auto countOf = [&](COLORREF colour) {
        return pixels().count(ruleArea, [colour](COLORREF c) { return c == colour; });
    };
    EXPECT_EQ(countOf(kWhite), size);

    rule.setBackgroundColor(RGB(255, 0, 0));
    EXPECT_EQ(countOf(RGB(255, 0, 0)), size);
    // Two pixels larger on each side; the red count must still be exactly the rule's 400 pixels,
    // so no red falls outside it.
    const RECT around{ruleArea.left - 2, ruleArea.top - 2, ruleArea.right + 2, ruleArea.bottom + 2};
    EXPECT_EQ(pixels().count(around, [](COLORREF c) { return c == RGB(255, 0, 0); }), size)
        << "the colour stays within the rule";
}

// Where the glyphs land inside a 200 x 100 label, for alignment and wrapping. The label
// clips: nothing shows outside it, even with DT_NOCLIP.
struct PlaceCase {
    const char* name;
    LabelStyle style;
    const char* text;
    std::function<void(const RECT& ink)> check;  // ink relative to the label
};

class LabelPlacesText : public WindowTest, public ::testing::WithParamInterface<PlaceCase> {};

// Each case builds its own form holding only this label, so any ink found belongs to it.
TEST_P(LabelPlacesText, WhereAlignmentAndWrapSay) {
    const PlaceCase& c = GetParam();
    Form form;
    TransparentLabel label{c.style, c.text};
    ASSERT_TRUE(form.create(kFormBounds, {},
                            [&](HWND parent) {
                                return label.create(parent, Bounds{10, 10, 200, 100}, "label");
                            },
                            {}));
    form.setBackgroundColor(kBackground);
    redrawAll(form.handle());

    const Pixels drawn = Pixels::capture(form.handle());
    const RECT area = rectInParent(label.handle());
    const auto ink = drawn.inkBounds(area, kBackground);
    ASSERT_TRUE(ink);
    RECT relative = *ink;
    // Shifted into label coordinates, so the checks work in 0..200 across and 0..100 down.
    OffsetRect(&relative, -area.left, -area.top);
    c.check(relative);

    const auto inkAnywhere = drawn.inkBounds(clientRect(form.handle()), kBackground);
    // With no other children on the form, ink anywhere must have exactly the label's ink bounds.
    EXPECT_TRUE(EqualRect(&*inkAnywhere, &*ink)) << "nothing is drawn outside the label";
}

// Checks for the 200 x 100 label: centred ink has its midpoint within 4 of 100, and single-line
// centre has its midpoint within 8 of 50. A wrapped label still starts near the top, because
// DrawText applies DT_VCENTER only to single lines.
INSTANTIATE_TEST_SUITE_P(
    Table, LabelPlacesText,
    ::testing::Values(
        PlaceCase{"LeftStartsAtLeftEdge", styleOf(H::left), "88",
                  [](const RECT& ink) { EXPECT_LE(ink.left, 4); }},
        PlaceCase{"RightEndsAtRightEdge", styleOf(H::right), "88",
                  [](const RECT& ink) { EXPECT_GE(ink.right, 196); }},
        PlaceCase{"CentreIsCentred", styleOf(H::centre), "88",
                  [](const RECT& ink) { EXPECT_NEAR((ink.left + ink.right) / 2, 100, 4); }},
        PlaceCase{"WrappedStartsAtTopDespiteCentre", styleOf(H::left, V::centre, true), "88",
                  [](const RECT& ink) { EXPECT_LT(ink.top, 14); }},
        PlaceCase{"SingleLineTop", styleOf(H::left, V::top, false), "88",
                  [](const RECT& ink) { EXPECT_LT(ink.top, 14); }},
        PlaceCase{"SingleLineCentre", styleOf(H::left, V::centre, false), "88",
                  [](const RECT& ink) { EXPECT_NEAR((ink.top + ink.bottom) / 2, 50, 8); }},
        PlaceCase{"SingleLineBottom", styleOf(H::left, V::bottom, false), "88",
                  [](const RECT& ink) { EXPECT_GE(ink.bottom, 86); }},
        PlaceCase{"LongTextBreaksOntoFurtherLines", styleOf(), "8888 8888 8888 8888",
                  [](const RECT& ink) {
                      EXPECT_LT(ink.top, 14);
                      // Four groups of four 8s at size 32 do not fit in 200 px. A height over 60
                      // needs a second line.
                      EXPECT_GT(ink.bottom - ink.top, 60) << "at least two lines";
                  }},
        PlaceCase{"LongSingleLineIsCutAtTheEdge", styleOf(H::left, V::top, false),
                  "8888 8888 8888 8888",
                  [](const RECT& ink) {
                      // Without wrap, the same text stays on one line under 40 px high. It runs
                      // past the right edge, where the label cuts it off at about 198.
                      EXPECT_LT(ink.bottom - ink.top, 40) << "one line";
                      EXPECT_GE(ink.right, 198) << "runs to the edge";
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tk::testing
