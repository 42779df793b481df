// The pause of the animations: a number of units, shown and then waited
// out on the run time's clock (a sleep, never a spin). Waits shorter than a
// frame are gathered until they make one, so the terminal is sent at most
// one picture per pause; and a whole animation never waits longer than
// kAnimationBudget, its units shrinking evenly when it would. With the
// animate setting off (VELKAN_ANIMATE=0), or inside StillBoxes, nothing is
// shown or waited: the animation's last picture comes with the next key
// wait.
#pragma once

namespace vk {

// Seconds, one animation: short enough that start-up's three (the sign-on
// box's growth, its wipe, the editor window's growth) fit in 100 ms, long
// enough for a few pictures of each.
inline constexpr double kAnimationBudget = 1.0 / 30;
inline constexpr double kFrameSeconds = 1.0 / 120;  // shortest wait shown on its own

// While one of these lives (around a dialog of the workbench's own: find,
// replace, the error and outline lists), boxes show and go at once, as
// with the animate setting off. AnimatedBoxes inside it (the help) has
// boxes grow and wipe again as the setting says.
class StillBoxes {
public:
    StillBoxes();
    ~StillBoxes();
    StillBoxes(const StillBoxes&) = delete;
    StillBoxes& operator=(const StillBoxes&) = delete;
};

class AnimatedBoxes {
public:
    AnimatedBoxes();
    ~AnimatedBoxes();
    AnimatedBoxes(const AnimatedBoxes&) = delete;
    AnimatedBoxes& operator=(const AnimatedBoxes&) = delete;

private:
    int still_;
};

class Pacer {
public:
    // unit: seconds per unit; total_units: what the whole animation will ask.
    Pacer(double unit, long total_units);
    void pause(long units);
    // Shows and waits out what is still gathered; the animation is complete.
    void finish();

private:
    bool shown_;
    double unit_;
    double due_ = 0;
};

}  // namespace vk
