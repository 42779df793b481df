// The one object that owns all run-time state: memory variables, the
// procedure registry, settings, clock, screen, colour, keyboard, the work
// areas, the pending entry fields and menu items, and the terminal. The
// application reaches it through rt().
//
// The work areas, the entry fields and the menu items belong to libraries
// above this one; they are held by pointer, and the Runtime is made (its
// constructor, with the built-in functions registered) by the run-time
// library at the top, runtime/assembly.cpp, which sees them all.
#pragma once

#include <memory>
#include <string>

#include "core/alternate.h"
#include "terminal/clock.h"
#include "core/colour.h"
#include "core/keyboard.h"
#include "core/locals.h"
#include "core/console.h"
#include "core/file_handles.h"
#include "core/memvars.h"
#include "core/nesting.h"
#include "core/printer.h"
#include "core/procedures.h"
#include "terminal/screen.h"
#include "core/settings.h"
#include "terminal/terminal.h"

namespace vk {

class EditSession;
class GetList;
class PromptList;
class WorkAreas;

class Runtime {
public:
    Runtime(std::unique_ptr<Terminal> terminal, std::unique_ptr<Clock> clock);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Memvars& vars() { return vars_; }
    Procedures& procs() { return procs_; }
    Settings& settings() { return settings_; }
    Clock& clock() { return *clock_; }
    Terminal& terminal() { return *terminal_; }
    Screen& screen() { return screen_; }
    ColourSetting& colour() { return colour_; }
    Keyboard& keyboard() { return keyboard_; }
    WorkAreas& areas() { return *areas_; }
    Printer& printer() { return printer_; }
    AlternateFile& alternate() { return alternate_; }  // SET ALTERNATE TO
    GetList& gets() { return *gets_; }         // the pending entry fields
    PromptList& prompts() { return *prompts_; } // the pending menu items
    std::string& saved_screen() { return saved_screen_; }  // SAVE SCREEN without TO

    // Shows the display buffer on the terminal (at key waits and frames).
    void present();

    // ISCOLOR(): a colour display.
    bool is_color() const { return terminal_->is_color(); }

    // The memo editor whose user function is running (nullptr: none).
    EditSession* editing() const { return editing_; }
    void set_editing(EditSession* e) { editing_ = e; }

    // The program line being run, for the error handlers and err.rep; 0
    // while no program runs (the workbench's own operations have no line).
    int line() const { return line_; }
    void set_line(int line) { line_ = line; }

    // The LOCALs of the procedure or code block being run; none outside
    // any. The interpreter and FrameScope switch them.
    const LocalsView& locals() const { return locals_; }
    void exchange_locals(LocalsView& v) noexcept { locals_.swap(v); }
    // A call's slots become the LOCALs being run; the caller's go to `caller`.
    void enter_locals(Value* slots, std::size_t size, LocalsView& caller) noexcept {
        caller.slots = locals_.slots;
        caller.size = locals_.size;
        caller.heap = std::move(locals_.heap);
        locals_.slots = slots;
        locals_.size = size;
    }
    // The caller's LOCALs again; `caller.heap` is left with the call's heap
    // frame, when a code block made one.
    void leave_locals(LocalsView& caller) noexcept {
        locals_.slots = caller.slots;
        locals_.size = caller.size;
        locals_.heap.swap(caller.heap);
    }
    // The heap frame of the LOCALs being run (a code block's, or one a
    // block was made in); null while they are on the value stack.
    LocalFrame* frame() const { return locals_.heap.get(); }
    // The frame a code block made now keeps: LOCALs on the value stack are
    // copied to the heap first and live there from then on (a value lent
    // from a stack slot stays readable until the call returns).
    const FramePtr& capture_frame();
    // The slots of the procedures being run.
    ValueStack& value_stack() { return value_stack_; }

    // Console output of ? and ??: the screen, or standard output in console mode.
    Console& console() { return console_; }

    // How deep expressions, blocks, macros and calls may still nest.
    Nesting& nesting() { return nesting_; }

    // The files the program opened with FOPEN and FCREATE; closed when it ends.
    FileHandles& file_handles() { return file_handles_; }

    // MEMORY()'s last figure and when it was read (the clock's seconds).
    struct MemoryReading { double at = 0; int kilobytes = -1; };
    MemoryReading& memory_reading() { return memory_reading_; }

private:
    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<Clock> clock_;
    Memvars vars_;
    Procedures procs_;
    Settings settings_;
    Screen screen_;
    ColourSetting colour_;
    Keyboard keyboard_;
    Printer printer_;
    AlternateFile alternate_;
    std::unique_ptr<WorkAreas> areas_;
    std::unique_ptr<GetList> gets_;
    std::unique_ptr<PromptList> prompts_;
    std::string saved_screen_;
    int line_ = 0;
    EditSession* editing_ = nullptr;
    LocalsView locals_;
    ValueStack value_stack_;
    Console console_;
    Nesting nesting_;
    FileHandles file_handles_;
    MemoryReading memory_reading_;
};

// Makes a heap frame the LOCALs being run for its lifetime (a code block's).
class FrameScope {
public:
    FrameScope(Runtime& r, FramePtr f) : rt_(r) {
        saved_.slots = f->slots.data();
        saved_.size = f->slots.size();
        saved_.heap = std::move(f);
        rt_.exchange_locals(saved_);
    }
    ~FrameScope() { rt_.exchange_locals(saved_); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    Runtime& rt_;
    LocalsView saved_;
};

// The run time of this program; set by RuntimeScope.
Runtime& rt();

// Makes a run time the current one for its lifetime (main, and each test).
inline ProcFrame::ProcFrame(Runtime& rt, KeptName name) : rt_(rt), scope_(rt.vars()), caller_line_(rt.line()) {
    rt_.procs().push_kept(name.upper_name, caller_line_);
}

inline ProcFrame::~ProcFrame() {
    rt_.procs().pop();
    rt_.set_line(caller_line_);
}

class RuntimeScope {
public:
    explicit RuntimeScope(Runtime& r);
    ~RuntimeScope();
    RuntimeScope(const RuntimeScope&) = delete;
    RuntimeScope& operator=(const RuntimeScope&) = delete;

private:
    Runtime* previous_;
};

}  // namespace vk
