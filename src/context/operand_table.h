#pragma once
// OperandTable: the script context's dictionary from operand id to a BigFloat reference (which
// may be empty). Ids are issued 1, 2, 3, ... and most operands die young, so the ids hash
// perfectly by their low bits: an open-addressing table with linear probing and backward-shift
// deletion keeps insert, find and erase at a few instructions with no allocation per entry.

#include <cstdint>
#include <vector>

#include "bignum/bigfloat.h"
#include "framework/run_watch.h"

class OperandTable {
public:
    OperandTable() : slots_(kInitialCapacity) {}

    size_t size() const { return size_; }
    size_t count(int32_t id) const { return findSlot(id) != kNone ? 1 : 0; }

    // The entry's reference, or null when the table has no entry for id.
    const BigFloat* find(int32_t id) const {
        size_t i = findSlot(id);
        return i == kNone ? nullptr : &slots_[i].value;
    }

    // Adds or replaces the entry for id (id > 0).
    void insert_or_assign(int32_t id, BigFloat value) {
        if ((size_ + 1) * 2 > slots_.size())
            grow();
        size_t i = home(id);
        while (slots_[i].id != 0 && slots_[i].id != id)
            i = next(i);
        if (slots_[i].id == 0) {
            ++size_;
            if (i != home(id))
                ++displaced_;
        }
        slots_[i].id = id;
        slots_[i].value = std::move(value);
    }

    void erase(int32_t id) {
        size_t i = findSlot(id);
        if (i == kNone)
            return;
        --size_;
        if (i != home(id))
            --displaced_;
        // Backward-shift deletion: move later members of the probe run into the hole, so that
        // no tombstones are needed. While every entry sits in its home slot (the usual case, ids
        // being consecutive) none can move, and the hole simply stays.
        if (displaced_ > 0) {
            for (size_t j = next(i);; j = next(j)) {
                if (slots_[j].id == 0)
                    break;
                size_t h = home(slots_[j].id);
                bool movable = (i <= j) ? (h <= i || h > j) : (h <= i && h > j);
                if (movable) {
                    slots_[i] = std::move(slots_[j]);
                    if (h == i)
                        --displaced_;  // back home
                    i = j;
                }
            }
        }
        slots_[i].id = 0;
        slots_[i].value = BigFloat();
    }

private:
    struct Slot {
        int32_t id = 0;  // 0: free (0 is never issued)
        BigFloat value;
    };
    static constexpr size_t kInitialCapacity = 64;
    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t home(int32_t id) const { return static_cast<uint32_t>(id) & (slots_.size() - 1); }
    size_t next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

    size_t findSlot(int32_t id) const {
        if (id <= 0)
            return kNone;
        for (size_t i = home(id);; i = next(i)) {
            if (slots_[i].id == id)
                return i;
            if (slots_[i].id == 0)
                return kNone;
        }
    }

    void grow() {
        std::vector<Slot, runwatch::CountedAllocator<Slot>> old(slots_.size() * 2);
        old.swap(slots_);
        size_ = 0;
        displaced_ = 0;
        for (Slot& s : old)
            if (s.id != 0)
                insert_or_assign(s.id, std::move(s.value));
    }

    std::vector<Slot, runwatch::CountedAllocator<Slot>> slots_;  // counted against a run's memory
    size_t size_ = 0;
    size_t displaced_ = 0;  // entries not in their home slot
};
