#pragma once
// CPlanViewRecordSource: the byte level of the plan-view stream. It reads
// opcodes and operands from a loading archive and checks every count against
// the bytes left, so that a damaged stream fails as a corrupt file before
// anything is allocated for it. What the records mean is CPlanViewReader's.

#include "foundation/Point2.h"
#include "framework/Archive.h"
#include "framework/String.h"

#include <windows.h>

#include <memory>
#include <vector>

class IDrawing;

// Two ASCII characters, the first in the low byte, as they are stored.
[[nodiscard]] constexpr WORD PlanViewOpcode(char first, char second) noexcept
{
    return static_cast<WORD>(static_cast<BYTE>(first) | static_cast<BYTE>(second) << 8);
}

class CPlanViewRecordSource
{
public:
    // The archive must be loading; anything else is the archive error of a
    // load from a storing archive.
    explicit CPlanViewRecordSource(CArchive& ar);

    // The two bytes in front of the first record, which carry nothing.
    void SkipLeader();
    [[nodiscard]] WORD ReadOpcode();
    [[nodiscard]] int ReadInt();
    [[nodiscard]] double ReadDouble();
    [[nodiscard]] CPoint2 ReadPoint();
    // count points; a negative count, or more points than the bytes left can
    // hold, is a corrupt stream.
    [[nodiscard]] std::vector<CPoint2> ReadPoints(int count);
    // Narrow or wide; a wide one is converted.
    [[nodiscard]] CString ReadString();
    // A new object record of the drawing class or a subclass, owned by the
    // caller. A reference to an object read before would give a drawing a
    // second owner, so it is refused as corrupt, as is the null record.
    [[nodiscard]] std::unique_ptr<IDrawing> ReadDrawing();

    // The archive error that makes the open report a corrupt file.
    [[noreturn]] static void ThrowCorrupt();

private:
    CArchive& m_ar;
};
