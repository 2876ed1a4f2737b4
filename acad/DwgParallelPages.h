#pragma once
// Decodes a section's pages on several threads: once the maps are read and
// checked, each page is known to write its own part of the section's room,
// so the pages are independent. They are shared between the threads by the
// bytes each reads (a section's last page is smaller). Under Wine a thread
// takes more than a millisecond to start and to end, as long as a MB of
// pages takes to decode, so only sections of several MB are shared; the
// others stay on the calling thread.
//
// The decoder runs on any of the threads: it must not throw, allocate (the
// heap takes a lock) or tell anything; it keeps what it found in the page's
// own result, for the calling thread to tell in page order afterwards.

#include <cstddef>
#include <functional>
#include <span>

// Whether pages where work[page] is the bytes each reads are shared between
// threads: concurrent, the program's EnableConcurrency setting on, and
// enough bytes in all. Decided once, before the section's room is made,
// since a room several threads write is not brought in beforehand.
[[nodiscard]] bool DwgPagesShareThreads(std::span<const std::size_t> work, bool concurrent);

// Calls decode(page, chunk) once for every page in [0, work.size()), and
// returns when every call has. The pages of a chunk are decoded one after
// another on one thread; chunks are numbered from 0 in the order they
// start, fewer than the processors. shared false keeps every page on the
// calling thread, in chunk 0.
void DwgDecodePagesInParallel(
    std::span<const std::size_t> work, bool shared,
    const std::function<void(std::size_t page, std::size_t chunk)>& decode);
