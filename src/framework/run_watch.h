#pragma once
// The watch over the calculation under way: its memory budget and its poll.
//
// The big-number component and the script engine know nothing of each other nor of the window,
// yet a long or runaway calculation lives in both. So both report here, to one plain global
// (values belong to the one thread that runs the program's numbers):
//
// - Memory. Every BigFloat block, script string, array and object charges its bytes when it is
//   made and refunds them when it goes, so held() is what they hold now. While a calculation
//   sets a limit, the charge that would pass it raises OutOfMemoryException where the allocation
//   happens, before anything is allocated; the calculation then unwinds like any other fault.
// - Poll. The engine's step counter and the charges call the host's poll function now and then
//   while one is set (never otherwise, so code without a watch pays a sum and a comparison). The
//   poll may raise to end the calculation; the host uses it to stop on request and to let its
//   event loop breathe. Each caller paces itself: its interval, in steps or bytes, doubles while
//   polls come less than a millisecond apart and halves when they come more than four apart, so
//   polls stay a few hundred a second whatever a step costs. What the pace cannot split is one
//   long operation, such as one MPFR operation at a very high precision: the poll comes after it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <unistd.h>

#include "framework/exceptions.h"

namespace runwatch {

using PollFunction = void (*)(void* data);

// Calls between polls for one caller: steps of the engine, or bytes charged.
struct Pace {
    uint64_t every = 1;
    std::chrono::steady_clock::time_point last{};
};

// Two counters that only grow, so that one comparison per charge covers both the budget and the
// poll: held now is charged - refunded, and `trip` is the charged total at which the next check
// is due (the budget could be passed, or a poll has come due).
struct Watch {
    int64_t charged = 0;
    int64_t refunded = 0;
    int64_t trip = INT64_MAX;
    int64_t limit = INT64_MAX;  // most bytes held; a charge past it raises OutOfMemoryException
    PollFunction poll = nullptr;
    void* pollData = nullptr;
    bool polling = false;       // inside the poll: no nested poll
    Pace chargePace;
    Pace stepPace;
    Pace workPace;
    uint64_t work = 0;          // units of work since the last poll of workPace
};

inline Watch gWatch;

// Bytes held now by values and script data.
inline int64_t held() noexcept { return gWatch.charged - gWatch.refunded; }

// Whether a poll function is set.
inline bool watching() noexcept { return gWatch.poll != nullptr; }

// Sets the charged total at which the next check is due.
inline void rearm() noexcept
{
    const int64_t room = gWatch.limit >= INT64_MAX - gWatch.refunded ? INT64_MAX : gWatch.refunded + gWatch.limit;
    const int64_t due = gWatch.poll ? gWatch.charged + static_cast<int64_t>(gWatch.chargePace.every) : INT64_MAX;
    gWatch.trip = room < due ? room : due;
}

// Calls the poll function (unless already inside it) and returns how many calls of this pace's
// kind to let pass before the next one.
inline uint64_t poll(Pace& pace)
{
    const auto now = std::chrono::steady_clock::now();
    const auto gap = now - pace.last;
    pace.last = now;
    if (gap < std::chrono::milliseconds(1)) {
        if (pace.every < (uint64_t{1} << 40))
            pace.every *= 2;
    } else if (gap > std::chrono::milliseconds(4) && pace.every > 1) {
        pace.every /= 2;
    }
    if (gWatch.poll && !gWatch.polling) {
        gWatch.polling = true;
        try {
            gWatch.poll(gWatch.pollData);
        } catch (...) {
            gWatch.polling = false;
            throw;
        }
        gWatch.polling = false;
    }
    return pace.every;
}

// The check a charge of `bytes` (already counted) came due for: the budget, then the poll. When
// either raises, the charge is taken back, and the next charge checks again.
[[gnu::noinline, gnu::cold]] inline void checkCharge(size_t bytes)  // off the charge's fast path
{
    if (held() > gWatch.limit) {
        gWatch.charged -= static_cast<int64_t>(bytes);
        rearm();
        throw OutOfMemoryException("a calculation asked for " + std::to_string(bytes) +
                                   " bytes beyond its memory budget");
    }
    if (gWatch.poll) {
        try {
            poll(gWatch.chargePace);
        } catch (...) {
            gWatch.charged -= static_cast<int64_t>(bytes);
            gWatch.trip = gWatch.charged;
            throw;
        }
    }
    rearm();
}

// Counts `bytes` as held; raises OutOfMemoryException, counting nothing, when they would pass
// the limit (and whatever the poll raises, when one is due).
inline void charge(size_t bytes)
{
    gWatch.charged += static_cast<int64_t>(bytes);
    if (gWatch.charged > gWatch.trip) [[unlikely]]
        checkCharge(bytes);
}

inline void refund(size_t bytes) noexcept { gWatch.refunded += static_cast<int64_t>(bytes); }

// A poll point for long loops that neither run script steps nor allocate (the solver's
// elimination works in place): counts one unit of work and polls when the pace says so.
inline void tick()
{
    if (gWatch.poll && ++gWatch.work >= gWatch.workPace.every) [[unlikely]] {
        gWatch.work = 0;
        poll(gWatch.workPace);
    }
}

// What the C++ allocator keeps beside each block it hands out (glibc's chunk header, rounded):
// counted with every block, so that many small blocks are not counted as less than they hold.
inline constexpr size_t kBlockOverhead = 16;

// std::allocator that charges what it hands out (and its overhead) and refunds it on return.
template <class T>
struct CountedAllocator {
    using value_type = T;
    CountedAllocator() noexcept = default;
    template <class U>
    CountedAllocator(const CountedAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        charge(n * sizeof(T) + kBlockOverhead);
        try {
            return std::allocator<T>().allocate(n);
        } catch (...) {
            refund(n * sizeof(T) + kBlockOverhead);
            throw;
        }
    }
    void deallocate(T* p, size_t n) noexcept {
        std::allocator<T>().deallocate(p, n);
        refund(n * sizeof(T) + kBlockOverhead);
    }
    template <class U>
    bool operator==(const CountedAllocator<U>&) const noexcept { return true; }
};

// Memory a calculation may use by default: a quarter of the physical memory, at most 2 GiB.
inline int64_t defaultBudget()
{
    constexpr int64_t kMost = int64_t{2} << 30;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return kMost;
    const int64_t quarter = static_cast<int64_t>(pages) / 4 * pageSize;
    return quarter < kMost ? quarter : kMost;
}

// Sets the limit to `budget` bytes beyond what is held now and the poll function, for the life
// of the object; restores the previous watch afterwards.
class Session {
public:
    Session(int64_t budget, PollFunction function, void* data) : saved_(gWatch)
    {
        gWatch.limit = budget >= INT64_MAX - held() ? INT64_MAX : held() + budget;
        gWatch.poll = function;
        gWatch.pollData = data;
        gWatch.polling = false;
        gWatch.chargePace = Pace{};
        gWatch.stepPace = Pace{};
        gWatch.workPace = Pace{};
        gWatch.work = 0;
        rearm();
    }
    ~Session()
    {
        const int64_t charged = gWatch.charged;
        const int64_t refunded = gWatch.refunded;
        gWatch = saved_;
        gWatch.charged = charged;
        gWatch.refunded = refunded;
        rearm();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    Watch saved_;
};

}  // namespace runwatch
