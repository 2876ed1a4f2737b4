#pragma once
// What the CArchive tests share: byte vectors built by hand, independently of
// CArchive, and archives over byte vectors to store into and load from.

#include "tests/support/ArchiveBytes.h"

#include <windows.h>

#include <cstddef>
#include <string_view>
#include <vector>

// Little-endian bytes built by hand, one field at a time.
struct Bytes
{
    std::vector<BYTE> v;

    Bytes& b(unsigned x)
    {
        v.push_back(static_cast<BYTE>(x));
        return *this;
    }
    Bytes& w(unsigned x) { return b(x & 0xFF).b((x >> 8) & 0xFF); }
    Bytes& d(unsigned long x) { return w(x & 0xFFFF).w((x >> 16) & 0xFFFF); }
    Bytes& q(unsigned long long x) { return d(x & 0xFFFFFFFF).d(x >> 32); }
    Bytes& chars(std::string_view s)
    {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& repeat(BYTE c, size_t n)
    {
        v.insert(v.end(), n, c);
        return *this;
    }
    // A new-class tag and class record: schema, name length, name.
    Bytes& newClass(unsigned schema, std::string_view name)
    {
        return w(0xFFFF).w(schema).w(static_cast<unsigned>(name.size())).chars(name);
    }
};

using kst::testdoc::ArchiveFailure;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;
