#pragma once
// XDCPool: the process-wide recycling bin of memory DCs that images borrow
// while they are drawn into. Four slots, each empty or holding a memory DC
// with no bitmap of its own; slots are taken and filled with atomic
// exchanges, so several threads can lend images at once without a lock. The
// DCs kept here live until the process ends.

#include <windows.h>

class XDCPool
{
public:
    static constexpr int kSlots = 4;

    // The DC of the first slot that holds one (the slot is left empty), or a
    // new memory DC compatible with the screen when every slot is empty. Null
    // only when the system cannot make a DC.
    [[nodiscard]] static HDC Take() noexcept;

    // Puts dc into slot 0 and moves whatever each slot held on to the next;
    // a DC pushed out of the last slot is deleted. dc must have its original
    // bitmap selected.
    static void Give(HDC dc) noexcept;

    // What a slot holds right now, for diagnostics; ownership stays with the
    // pool.
    [[nodiscard]] static HDC Peek(int slot) noexcept;
};
