#include "kstIO/QinCommand.h"

#include "framework/DC.h"
#include "framework/Handles.h"
#include "kstIO/HPGLState.h"

#include <windows.h>

#include <cctype>
#include <climits>

namespace
{
// The file's unit against the drawing unit.
constexpr double kUnitScale = 12.0 / 101.595;

CHPGLState& PenState()
{
    return CHPGLState::GetInstance();
}

// Selects a new solid black pen of width 0 and deletes the pen it replaces,
// which the previous IN or SP (or the metafile's builder) made.
void SelectBlackPen(CDC& dc)
{
    kst::UniqueGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 0, RGB(0, 0, 0)));
    if (!pen)
        return;
    HGDIOBJ replaced = ::SelectObject(dc.GetSafeHdc(), pen.get());
    if (replaced == nullptr || replaced == HGDI_ERROR)
        return;
    // The device context holds the new pen from here.
    static_cast<void>(pen.release());
    ::DeleteObject(replaced);
}

// The segment from the current point to (x, y) when the pen is down, in
// device values.
struct Segment
{
    double startX;
    double startY;
    double endX;
    double endY;
};

Segment DeviceSegment(const CHPGLState& state, double x, double y)
{
    return {state.DeviceX(state.currentX), state.DeviceY(state.currentY), state.DeviceX(x),
            state.DeviceY(y)};
}

// Both ends of a drawn segment count: a segment that starts the drawing
// must be inside the drawing's bounds like any other.
void ExtendBoundsBySegment(CHPGLState& state, double x, double y)
{
    state.ExtendBounds(state.currentX, state.currentY);
    state.ExtendBounds(x, y);
}
} // namespace

bool ReadQinInteger(std::FILE* stream, int& value)
{
    int c = std::fgetc(stream);
    while (c != EOF && std::isspace(static_cast<unsigned char>(c)))
        c = std::fgetc(stream);
    bool negative = false;
    if (c == '+' || c == '-')
    {
        negative = c == '-';
        c = std::fgetc(stream);
    }
    if (c == EOF || !std::isdigit(static_cast<unsigned char>(c)))
    {
        if (c != EOF)
            std::ungetc(c, stream);
        return false;
    }
    // Accumulated as a negative number, whose range holds INT_MIN.
    long long magnitude = 0;
    bool inRange = true;
    while (c != EOF && std::isdigit(static_cast<unsigned char>(c)))
    {
        if (inRange)
        {
            magnitude = magnitude * 10 + (c - '0');
            if (magnitude > static_cast<long long>(INT_MAX) + 1)
                inRange = false;
        }
        c = std::fgetc(stream);
    }
    if (c != EOF)
        std::ungetc(c, stream);
    const long long signedValue = negative ? -magnitude : magnitude;
    if (!inRange || signedValue > INT_MAX || signedValue < INT_MIN)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

std::unique_ptr<CQinCommand> CreateQinCommand(std::string_view mnemonic)
{
    if (mnemonic.size() < 2)
        return nullptr;
    const int key = static_cast<signed char>(mnemonic[0]) * static_cast<signed char>(mnemonic[1]);
    switch (key)
    {
    case QinKey::kPA:
        return std::make_unique<CPACommand>();
    case QinKey::kPD:
        return std::make_unique<CPDCommand>();
    case QinKey::kIN:
        return std::make_unique<CINCommand>();
    case QinKey::kSP:
        return std::make_unique<CSPCommand>();
    case QinKey::kPU:
        return std::make_unique<CPUCommand>();
    default:
        return nullptr;
    }
}

int CPACommand::Read(std::FILE* stream)
{
    // "%d,%d": the comma must follow the first number directly; a number
    // that cannot be had keeps 0, and the reading stops there.
    int fileX = 0;
    int fileY = 0;
    if (ReadQinInteger(stream, fileX))
    {
        const int c = std::fgetc(stream);
        if (c == ',')
        {
            if (!ReadQinInteger(stream, fileY))
                fileY = 0;
        }
        else if (c != EOF)
        {
            std::ungetc(c, stream);
        }
    }
    else
    {
        fileX = 0;
    }
    x = fileX * kUnitScale;
    y = -(fileY * kUnitScale);

    CHPGLState& state = PenState();
    if (state.pen == CHPGLState::kPenDown)
        ExtendBoundsBySegment(state, x, y);
    state.currentX = x;
    state.currentY = y;
    return 0;
}

void CPACommand::Draw(CDC& dc)
{
    CHPGLState& state = PenState();
    if (state.pen == CHPGLState::kPenDown)
    {
        const Segment s = DeviceSegment(state, x, y);
        dc.MoveTo(RoundDeviceValue(s.startX), RoundDeviceValue(s.startY));
        dc.LineTo(RoundDeviceValue(s.endX), RoundDeviceValue(s.endY));
        ExtendBoundsBySegment(state, x, y);
    }
    state.currentX = x;
    state.currentY = y;
}

void CPACommand::AddExtents(CRegion2& box)
{
    CHPGLState& state = PenState();
    if (state.pen == CHPGLState::kPenDown)
    {
        const Segment s = DeviceSegment(state, x, y);
        box.x.Include(s.startX);
        box.y.Include(s.startY);
        box.x.Include(s.endX);
        box.y.Include(s.endY);
        ExtendBoundsBySegment(state, x, y);
    }
    state.currentX = x;
    state.currentY = y;
}

int CINCommand::Read(std::FILE*)
{
    PenState().Init();
    return 0;
}

void CINCommand::Draw(CDC& dc)
{
    PenState().Init();
    SelectBlackPen(dc);
}

void CINCommand::AddExtents(CRegion2&)
{
    PenState().Init();
}

int CPUCommand::Read(std::FILE*)
{
    PenState().pen = CHPGLState::kPenUp;
    return 0;
}

void CPUCommand::Draw(CDC&)
{
    PenState().pen = CHPGLState::kPenUp;
}

void CPUCommand::AddExtents(CRegion2&)
{
    PenState().pen = CHPGLState::kPenUp;
}

int CPDCommand::Read(std::FILE*)
{
    PenState().pen = CHPGLState::kPenDown;
    return 0;
}

void CPDCommand::Draw(CDC&)
{
    PenState().pen = CHPGLState::kPenDown;
}

void CPDCommand::AddExtents(CRegion2&)
{
    PenState().pen = CHPGLState::kPenDown;
}

int CSPCommand::Read(std::FILE* stream)
{
    int number = 0;
    pen = ReadQinInteger(stream, number) ? number : 0;
    return 0;
}

void CSPCommand::Draw(CDC& dc)
{
    // Every pen number draws in black.
    SelectBlackPen(dc);
}
