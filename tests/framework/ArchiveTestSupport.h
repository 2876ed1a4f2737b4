#pragma once
// What the CArchive tests share: byte vectors built by hand, independently of
// CArchive, and archives over a memory file to store into and load from.

#include "framework/Archive.h"
#include "framework/MemFile.h"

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

// The bytes that write stores through an archive of bufferSize bytes.
template <typename F>
std::vector<BYTE> StoreBytes(F&& write, int bufferSize = 4096)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store, bufferSize);
    write(ar);
    ar.Close();
    const BYTE* data = file.GetData();
    return std::vector<BYTE>(data, data + file.GetLength());
}

// Runs read on an archive of bufferSize bytes loading bytes.
template <typename F>
void LoadBytes(std::vector<BYTE> bytes, F&& read, int bufferSize = 4096)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, bufferSize);
    read(ar);
}

// The cause of the CArchiveException that f throws; -1 when it throws none.
template <typename F>
int ArchiveFailure(F&& f)
{
    try
    {
        f();
    }
    catch (CArchiveException* e)
    {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}
