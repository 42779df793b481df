// The language on any program text: parsed and checked as --check checks
// it; then run, in a child process of its own, under limits that keep the
// run in a box: CPU and wall-clock time, a memory budget (past it an
// allocation fails as on a full machine, which the run must survive as
// "out of memory"), a file-size limit, no new processes, as an unprivileged
// user in a scratch directory, so that whatever the program does to files
// stays there. Where no such user can be taken (not run as root) programs
// are only parsed and checked. A child that dies of a signal other than
// the limits' is the finding, reported by the parent.
#include <grp.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "fuzz_runtime.h"
#include "lang/run.h"

// Every allocation is counted; in the child, past the budget it fails.
namespace {
std::atomic<std::size_t> allocated{0};
std::size_t budget = 0;  // 0: none
}  // namespace

namespace {
void* counted(std::size_t n) {
    if (budget && allocated.load(std::memory_order_relaxed) + n > budget) return nullptr;
    void* p = std::malloc(n ? n : 1);
    if (p) allocated.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
    return p;
}
void uncounted(void* p) noexcept {
    if (!p) return;
    allocated.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
void* counted_or_throw(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted_or_throw(n); }
void* operator new[](std::size_t n) { return counted_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { uncounted(p); }

// A sanitizer's report ends the child with SIGABRT, which the parent sees.
extern "C" const char* __asan_default_options() { return "abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }

namespace {

constexpr uid_t kNobody = 65534;
constexpr std::size_t kMemoryBudget = std::size_t{256} << 20;
constexpr int kCpuSeconds = 2;
constexpr int kWallMilliseconds = 4000;

void limit(int resource, rlim_t value) {
    rlimit r{value, value};
    setrlimit(resource, &r);
}

// The child: the program run in its box; it never returns.
[[noreturn]] void run_boxed(const std::string& dir, std::string_view text) {
    signal(SIGXFSZ, SIG_IGN);
    limit(RLIMIT_CPU, kCpuSeconds);
    limit(RLIMIT_FSIZE, 1 << 20);
    limit(RLIMIT_CORE, 0);
    if (chown(dir.c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
        setuid(kNobody) != 0 || chdir(dir.c_str()) != 0)
        _exit(0);
    limit(RLIMIT_NPROC, 0);
    setenv("VELKAN_HOME", dir.c_str(), 1);
    budget = allocated.load() + kMemoryBudget;
    try {
        FuzzRuntime f;
        f.rt().console().set_sink([](std::string_view) {});
        vk::lang::RunOptions options;
        options.main_text = std::string(text);
        vk::lang::run_program(f.rt(), dir + "/FUZZ.PRG", {}, options);
    } catch (...) {
        // Whatever ends the run ends it: only a crash is a finding.
    }
    _exit(0);
}

bool can_box() {
    static const bool root = [] {
        // The runs' directories lie in the scratch one, which their user must pass through.
        if (geteuid() == 0) return chmod(fuzz_dir().c_str(), 0711) == 0;
        std::fprintf(stderr, "lang_fuzz: not run as root, so programs are only parsed and checked\n");
        return false;
    }();
    return root;
}

void run_in_child(std::string_view text) {
    std::string dir = fuzz_dir() + "/run-XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) run_boxed(dir, text);
    int status = 0;
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
        if (waited == kWallMilliseconds) kill(child, SIGKILL);
        usleep(1000);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL && WTERMSIG(status) != SIGXCPU) {
        std::fprintf(stderr, "lang_fuzz: the run died of signal %d\n", WTERMSIG(status));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        FuzzRuntime f;
        vk::lang::check_text(text, fuzz_dir() + "/FUZZ.PRG");
    }
    if (can_box()) run_in_child(text);
    return 0;
}
