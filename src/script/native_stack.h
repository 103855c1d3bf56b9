#pragma once
// The native stack of the running thread: the recursive stages (parser, compiler, interpreter)
// stop with an error of their own before it runs out, on threads with a short stack too.

#include <cstdint>

namespace script {

// The lowest address of the running thread's stack, 0 when unknown; read once per thread.
uintptr_t threadStackLow();

// The address below which a stage that starts at `here` stops: a quarter of the room left is
// kept back, at least 1 MiB while that is at most half of it. `floor` (if given) gets the middle
// of that reserve. 0 when the stack's bounds are unknown.
uintptr_t nativeStackLimit(uintptr_t here, uintptr_t* floor = nullptr);

inline uintptr_t currentFrame() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

// Made where a stage starts; exhausted() once the stack has grown into the reserve.
class NativeStackGuard {
public:
    NativeStackGuard() : limit_(nativeStackLimit(currentFrame())) {}
    bool exhausted() const { return currentFrame() < limit_; }

private:
    uintptr_t limit_;
};

}  // namespace script
