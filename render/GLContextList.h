#pragma once
// Every live WGL context of the process that shares display lists, textures
// and buffer objects, in the order they joined: each one shares with the
// first, and when the first goes the next one takes its place. The shared
// names live while any context of the list does: when the last one goes they
// are gone, and the list's generation counts on, so that a holder of a name
// from an earlier generation knows it holds nothing.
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
    // False when the share failed; shareError then holds the system error,
    // and the context stays out of the list: its names are its own.
    [[nodiscard]] bool Join(HGLRC context, DWORD& shareError);
    // Takes the first occurrence of the context out of the list; with the
    // last one the shared names go, and the generation counts on.
    void Remove(HGLRC context);

    // The context every later one shares with; null when the list is empty.
    [[nodiscard]] HGLRC GetFirst();
    [[nodiscard]] bool Contains(HGLRC context);

    // Counts the times the list became empty, starting from 1.
    [[nodiscard]] unsigned GetGeneration();
    // A buffer object name of the generation that was dropped while no
    // context of the list was current: deleted by the next
    // DeletePendingBuffers, or forgotten with its generation.
    void DeleteBufferLater(unsigned name, unsigned generation);
    // Deletes the names left for later; the current context must be one of
    // the list.
    void DeletePendingBuffers();

private:
    friend class Singleton<XGLContextList, 1, 0>;
    XGLContextList() = default;

    kst::CriticalSection m_lock;
    std::vector<HGLRC> m_contexts;
    unsigned m_generation = 1;
    std::vector<unsigned> m_pendingBuffers;
};

// Takes the context out of the list, makes no context current and deletes
// it; with an entry, also releases and destroys the entry's p-buffer. Clears
// the slot and, with an entry, the entry's p-buffer handles.
void ReleaseContext(HGLRC& slot, XGLThreadContextEntry* entry);
