#pragma once
// The commands of a QIN file: plotter instructions IN, SP, PU, PD and PA.
// Each reads its own operands, changes the process-wide pen state
// (CHPGLState), draws on a device context and widens an extents box by what
// it would draw. Commands are made from their two-byte mnemonic by
// CreateQinCommand.

#include "foundation/Region.h"
#include "kstIO/QinParseEventsSink.h"

#include <cstdio>
#include <memory>
#include <string_view>

class CDC;

class CQinCommand
{
public:
    virtual ~CQinCommand() = default;

    virtual void Dispatch(IQinParseEventsSink& sink) const = 0;
    // Reads the operands from the stream and applies the command to the pen
    // state. 1 asks the parser to hand the command out and read a fresh one
    // of the same mnemonic at once; every command here answers 0.
    [[nodiscard]] virtual int Read(std::FILE* stream) = 0;
    // Applies the command to the pen state and draws it.
    virtual void Draw(CDC& dc) = 0;
    // Applies the command to the pen state and widens the box (largest x,
    // smallest x, largest y, smallest y) by what it would draw, in device
    // values of the pen state's scale and offset.
    virtual void AddExtents(CRegion2&) {}
    // A new command of the same class and data; the caller owns it.
    [[nodiscard]] virtual std::unique_ptr<CQinCommand> Clone() const = 0;
};

template <typename T>
class CQinDispatchCommand : public CQinCommand
{
public:
    void Dispatch(IQinParseEventsSink& sink) const override
    {
        sink.OnCommand(static_cast<const T&>(*this));
    }
    [[nodiscard]] std::unique_ptr<CQinCommand> Clone() const override
    {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

// PA: plot to one absolute point, in drawing units (the file's unit turned
// by 12 / 101.595, with y negated).
class CPACommand : public CQinDispatchCommand<CPACommand>
{
public:
    CPACommand() = default;
    CPACommand(double px, double py) noexcept : x(px), y(py) {}

    [[nodiscard]] int Read(std::FILE* stream) override;
    void Draw(CDC& dc) override;
    void AddExtents(CRegion2& box) override;

    double x = 0.0;
    double y = 0.0;
};

// IN: initialises the pen state; drawing selects a black pen.
class CINCommand : public CQinDispatchCommand<CINCommand>
{
public:
    [[nodiscard]] int Read(std::FILE* stream) override;
    void Draw(CDC& dc) override;
    void AddExtents(CRegion2& box) override;
};

// PU: pen up.
class CPUCommand : public CQinDispatchCommand<CPUCommand>
{
public:
    [[nodiscard]] int Read(std::FILE* stream) override;
    void Draw(CDC& dc) override;
    void AddExtents(CRegion2& box) override;
};

// PD: pen down.
class CPDCommand : public CQinDispatchCommand<CPDCommand>
{
public:
    [[nodiscard]] int Read(std::FILE* stream) override;
    void Draw(CDC& dc) override;
    void AddExtents(CRegion2& box) override;
};

// SP: selects a pen by number; every pen draws black.
class CSPCommand : public CQinDispatchCommand<CSPCommand>
{
public:
    CSPCommand() = default;
    explicit CSPCommand(int number) noexcept : pen(number) {}

    [[nodiscard]] int Read(std::FILE* stream) override;
    void Draw(CDC& dc) override;

    int pen = 0;
};

// The key of a mnemonic: the product of its two bytes as signed 8-bit values.
namespace QinKey
{
inline constexpr int kPA = 5200;
inline constexpr int kPD = 5440;
inline constexpr int kIN = 5694;
inline constexpr int kSP = 6640;
inline constexpr int kPU = 6800;
} // namespace QinKey

// A new default command for the mnemonic's key, or null when the text is
// shorter than two bytes or its key is none of the five.
[[nodiscard]] std::unique_ptr<CQinCommand> CreateQinCommand(std::string_view mnemonic);

// Reads a decimal integer as "%d" does: blanks skipped, an optional sign,
// the digits. False, with value left as it was, when there is no number or
// it lies outside the int range (its digits are then consumed, not wrapped).
[[nodiscard]] bool ReadQinInteger(std::FILE* stream, int& value);
