#pragma once
// Reading helpers shared by the stored render records. Every size read from a
// record is checked against the bytes the archive still holds before anything
// is allocated, so a damaged or forged record ends in the archive exception
// (endOfFile for data that is not there, generic for values that cannot be
// right) rather than in a huge allocation or a read outside an array.

#include "framework/Archive.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kst::render
{

// The archive exception for a record whose values contradict each other.
[[noreturn]] void ThrowMalformedRecord();

// Fails with endOfFile unless count elements of elementSize bytes are still to
// be read; the product is checked without overflow.
void RequireElementsLeft(CArchive& ar, std::uint64_t count, std::size_t elementSize);

// Reads exactly size bytes; a short archive is endOfFile.
void ReadExactly(CArchive& ar, void* data, std::size_t size);

// A signed 32-bit element count (or byte size when elementSize is 1) that must
// not be negative and whose elements must still be in the archive.
[[nodiscard]] std::int32_t ReadBoundedInt32Count(CArchive& ar, std::size_t elementSize);

// The archive's element count form, bounded the same way.
[[nodiscard]] std::size_t ReadBoundedCount(CArchive& ar, std::size_t elementSize);

// A command object of pClass (a T or derived) that nothing owns yet, taken
// over as it leaves the archive; null for the null object. A stored file can
// name one command object twice: the second reference, to a command that
// already has its owner, fails as a malformed record and leaves the command
// with that owner.
template <class T>
[[nodiscard]] std::unique_ptr<T> ReadUnownedCommand(CArchive& ar, CRuntimeClass* pClass)
{
    // The archive has checked the object's class.
    T* const pCommand = static_cast<T*>(ar.ReadObject(pClass));
    if (pCommand != nullptr && pCommand->HasOwner())
        ThrowMalformedRecord();
    return std::unique_ptr<T>(pCommand);
}

} // namespace kst::render
