#pragma once
// What the DWG byte readers throw when the bytes do not hold what is read
// from them: a read past the end of a buffer or of a limit, a code the format
// has no meaning for. The message names what was being read.

#include <stdexcept>
#include <string>

class DwgReadError : public std::runtime_error
{
public:
    explicit DwgReadError(const std::string& what) : std::runtime_error(what) {}
};

// A layout read from the samples alone meeting an object that holds more
// than the fields it knows: the object keeps its bits, as a type without a
// layout does, rather than being read short or dropped.
class DwgUnknownFieldsError : public DwgReadError
{
public:
    explicit DwgUnknownFieldsError(const std::string& what) : DwgReadError(what) {}
};
