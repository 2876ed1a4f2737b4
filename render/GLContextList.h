#pragma once
// Every live WGL context of the process that shares display lists and
// textures, in the order they joined: each one shares with the first, and
// when the first goes the next one takes its place.
//
// Its lock also guards the pixel-format and off-screen set-up. Lock order:
// this list, then the per-thread table (GLThreadContextTable.h), then the
// error log.

#include "framework/CriticalSection.h"
#include "framework/Singleton.h"

#include <windows.h>

#include <vector>

struct XGLThreadContextEntry;

class XGLContextList : public Singleton<XGLContextList, 1, 0>
{
public:
    // Held by the set-up for its whole run; re-entrant for the holder.
    [[nodiscard]] kst::CriticalSection& Lock() noexcept { return m_lock; }

    // Appends the context and, when it is not the first, shares the first
    // one's display lists with it. WGL can only do that before the new
    // context has ever been current, so call it right after creating one.
    // False when the share failed; shareError then holds the system error.
    [[nodiscard]] bool Join(HGLRC context, DWORD& shareError);
    // Takes the first occurrence of the context out of the list.
    void Remove(HGLRC context);

    // The context every later one shares with; null when the list is empty.
    [[nodiscard]] HGLRC GetFirst();
    [[nodiscard]] bool Contains(HGLRC context);

private:
    friend class Singleton<XGLContextList, 1, 0>;
    XGLContextList() = default;

    kst::CriticalSection m_lock;
    std::vector<HGLRC> m_contexts;
};

// Takes the context out of the list, makes no context current and deletes
// it; with an entry, also releases and destroys the entry's p-buffer. Clears
// the slot and, with an entry, the entry's p-buffer handles.
void ReleaseContext(HGLRC& slot, XGLThreadContextEntry* entry);
