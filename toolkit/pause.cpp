/*
 * Puts animation waits on the run time's clock: Pacer adds units up and shows a picture before
 * each sleep, provided the settings allowed animation when it was constructed.
 */
#include "toolkit/pause.h"

#include <utility>

#include "core/runtime.h"

namespace vk {

StillBoxes::StillBoxes() { ++rt().settings().still_boxes; }
StillBoxes::~StillBoxes() { --rt().settings().still_boxes; }

AnimatedBoxes::AnimatedBoxes() : still_(std::exchange(rt().settings().still_boxes, 0)) {}
AnimatedBoxes::~AnimatedBoxes() { rt().settings().still_boxes = still_; }

Pacer::Pacer(double unit, long total_units)
    : shown_(rt().settings().animate && rt().settings().still_boxes == 0), unit_(unit) {
    // 100 units of 0.0025 s would take 0.25 s, so each shrinks to 1/3000 s.
    if (total_units > 0 && unit * static_cast<double>(total_units) > kAnimationBudget)
        unit_ = kAnimationBudget / static_cast<double>(total_units);
}

void Pacer::pause(long units) {
    if (units <= 0 || !shown_) return;
    due_ += unit_ * static_cast<double>(units);
    if (due_ >= kFrameSeconds) finish();
}

void Pacer::finish() {
    if (due_ <= 0) return;
    rt().present();
    rt().clock().sleep(due_);
    due_ = 0;
}

}  // namespace vk
