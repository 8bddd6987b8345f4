// A clock face that records the steps it is asked to take, with their values (a period, a
// delay, a colour, a typeface's length; 0 where a step has none), for tests of the order the
// program takes them in.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clockface/clock_face.h"

namespace deskclock::testing {

class RecordingFace final : public ClockFace {
public:
    using Step = std::pair<std::string, long>;

    // `tick` runs `onTick`, which gives the reading the face shows: a fixed one, or a real
    // window's tick.
    explicit RecordingFace(std::function<DateTime()> onTick) : onTick_(std::move(onTick)) {}

    std::vector<Step> steps;

    void setTypeface(std::string_view typeface) override {
        note("typeface", static_cast<long long>(typeface.size()));
    }
    void setScale(int scalePercent) override { note("scale", scalePercent); }
    void place() override { note("place"); }
    void attach() override { note("attach"); }
    DateTime tick() override {
        note("tick");
        return onTick_();
    }
    void startTick(int periodMs, std::function<void()>) override { note("timer period", periodMs); }
    void armNextTick(int delayMs) override { note("next tick", delayMs); }
    void setBackground(Color colour) override { note("background", colour); }
    void setColourKey(Color colour) override { note("colour key", colour); }
    void setTextColours(const FaceColours& colours) override {
        note("time colour", colours.time);
        note("weekday colour", colours.weekday);
        note("date colour", colours.date);
        note("lunar colour", colours.lunar);
    }
    void setRuleColour(Color colour) override { note("rule colour", colour); }

private:
    void note(const char* step, long long value = 0) {
        steps.emplace_back(step, static_cast<long>(value));
    }

    std::function<DateTime()> onTick_;
};

}  // namespace deskclock::testing
