#pragma once
// The watch over the calculation under way: its memory budget and its poll.
//
// The big-number component and the script engine know nothing of each other nor of the window,
// yet a long or runaway calculation lives in both. So both report here, to one plain global
// (values belong to the one thread that runs the program's numbers):
//
// - Memory. Every BigFloat block, script string, array and object charges its bytes when it is
//   made and refunds them when it goes, so `bytes` is what they hold now. While a calculation
//   sets a limit, the charge that would pass it raises OutOfMemoryException where the allocation
//   happens, before anything is allocated; the calculation then unwinds like any other fault.
// - Poll. The engine's step counter and the big-number component's allocations call the host's
//   poll function now and then while one is set (never otherwise, so code without a watch pays
//   nothing but a counter). The poll may raise to end the calculation; the host uses it to stop
//   on request and to let its event loop breathe. Each caller paces itself: its interval, in
//   steps or allocations, doubles while polls come less than a millisecond apart and halves
//   when they come more than four apart, so polls stay a few hundred a second whatever a step
//   costs. What the pace cannot split is one long operation, such as one MPFR operation at a
//   very high precision: the poll comes after it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include <unistd.h>

#include "framework/exceptions.h"

namespace runwatch {

using PollFunction = void (*)(void* data);

// Calls between polls for one caller (steps of the engine, allocations of BigFloat values).
struct Pace {
    uint64_t every = 1;
    std::chrono::steady_clock::time_point last{};
};

struct Watch {
    int64_t bytes = 0;          // held now by values and script data
    int64_t limit = INT64_MAX;  // a charge past it raises OutOfMemoryException
    PollFunction poll = nullptr;
    void* pollData = nullptr;
    bool polling = false;        // inside the poll: no nested poll
    int64_t valuesToPoll = INT64_MAX;  // BigFloat allocations left before the next poll
    Pace valuePace;
    Pace stepPace;
};

inline Watch gWatch;

[[noreturn]] inline void overBudget(size_t bytes)
{
    throw OutOfMemoryException("a calculation asked for " + std::to_string(bytes) +
                               " bytes beyond its memory budget of " + std::to_string(gWatch.limit) + " bytes");
}

// Counts `bytes` as held; raises OutOfMemoryException, counting nothing, when they would pass
// the limit.
inline void charge(size_t bytes)
{
    const int64_t after = gWatch.bytes + static_cast<int64_t>(bytes);
    if (after > gWatch.limit) [[unlikely]]
        overBudget(bytes);
    gWatch.bytes = after;
}

inline void refund(size_t bytes) noexcept { gWatch.bytes -= static_cast<int64_t>(bytes); }

// Whether a poll function is set.
inline bool watching() noexcept { return gWatch.poll != nullptr; }

// Calls the poll function (unless already inside it) and returns how many calls of this pace's
// kind to let pass before the next one.
inline uint64_t poll(Pace& pace)
{
    const auto now = std::chrono::steady_clock::now();
    const auto gap = now - pace.last;
    pace.last = now;
    if (gap < std::chrono::milliseconds(1)) {
        if (pace.every < (uint64_t{1} << 24))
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

// Counts one BigFloat allocation toward the next poll.
inline void valueMade()
{
    if (--gWatch.valuesToPoll <= 0) [[unlikely]]
        gWatch.valuesToPoll = gWatch.poll ? static_cast<int64_t>(poll(gWatch.valuePace)) : INT64_MAX;
}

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
        gWatch.limit = budget >= INT64_MAX - gWatch.bytes ? INT64_MAX : gWatch.bytes + budget;
        gWatch.poll = function;
        gWatch.pollData = data;
        gWatch.polling = false;
        gWatch.valuesToPoll = 1;
        gWatch.valuePace = Pace{};
        gWatch.stepPace = Pace{};
    }
    ~Session()
    {
        const int64_t bytes = gWatch.bytes;
        gWatch = saved_;
        gWatch.bytes = bytes;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    Watch saved_;
};

}  // namespace runwatch
