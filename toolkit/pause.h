// The pause of the animations: a number of units, shown and then waited
// out on the run time's clock (a sleep, never a spin). Waits shorter than a
// frame are gathered until they make one, so the terminal is sent at most
// one picture per pause; and a whole animation never waits longer than
// kAnimationBudget, its units shrinking evenly when it would. With the
// animate setting off (VELKAN_ANIMATE=0) nothing is shown or waited: the
// animation's last picture comes with the next key wait.
#pragma once

namespace vk {

// Seconds, one animation: short enough that start-up's three (the sign-on
// box's growth, its wipe, the editor window's growth) fit in 100 ms, long
// enough for a few pictures of each.
inline constexpr double kAnimationBudget = 1.0 / 30;
inline constexpr double kFrameSeconds = 1.0 / 120;  // shortest wait shown on its own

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
