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

// Whether pages that read this many bytes in all may be shared between
// threads.
[[nodiscard]] bool DwgPagesMayShareThreads(std::size_t bytes) noexcept;

// Calls decode(page, chunk) once for every page in [0, work.size()), where
// work[page] is the bytes the page reads, and returns when every call has.
// The pages of a chunk are decoded one after another on one thread; chunks
// are numbered from 0 in the order they start, fewer than the processors.
// concurrent false (or the program's EnableConcurrency setting off) keeps
// every page on the calling thread, in chunk 0.
void DwgDecodePagesInParallel(
    std::span<const std::size_t> work, bool concurrent,
    const std::function<void(std::size_t page, std::size_t chunk)>& decode);
