// A fresh run time for each input: headless terminal, test clock, the
// scratch directory as both the current and the data directory, and error
// handlers that answer "give up" so that a failed step returns instead of
// ending the run.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "fuzz_file.h"
#include "terminal/clock.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "terminal/terminal_headless.h"

class FuzzRuntime {
public:
    FuzzRuntime() {
        static const bool placed = [] {
            setenv("VELKAN_HOME", fuzz_dir().c_str(), 1);
            return chdir(fuzz_dir().c_str()) == 0;
        }();
        if (!placed) std::abort();
        auto clock = std::make_unique<vk::TestClock>();
        auto term = std::make_unique<vk::HeadlessTerminal>(*clock, true);
        rt_ = std::make_unique<vk::Runtime>(std::move(term), std::move(clock));
        scope_ = std::make_unique<vk::RuntimeScope>(*rt_);
        for (const char* h : {vk::kExprError, vk::kUndefError, vk::kMiscError, vk::kOpenError, vk::kDbError,
                              vk::kPrintError})
            rt_->procs().define(h, [](vk::Args&) { return vk::Value(false); });
    }
    vk::Runtime& rt() { return *rt_; }

private:
    std::unique_ptr<vk::Runtime> rt_;
    std::unique_ptr<vk::RuntimeScope> scope_;
};
