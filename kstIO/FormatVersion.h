#pragma once
// The format versions of a document and how a storage tells them.
//
// Format version n (0 .. 74) has the version word W(n): versions 0 and 1 are
// major 1 with minor 0 and 1, every later version n is major n with minor 0.
// The root storage's class id also marks the version (the null id, version 0,
// leaves the decision to the streams), and so does the stream
// "KestrinVersion". The kind of file comes from the end of its name.

#include "framework/Archive.h"

#include <objidl.h>
#include <windows.h>

inline constexpr int kFormatVersionCount = 75;
inline constexpr int kCurrentFormatVersion = kFormatVersionCount - 1;

inline constexpr wchar_t kVersionStreamName[] = L"KestrinVersion";
// The stream that marks a document from before "KestrinVersion".
inline constexpr wchar_t kOldVersionStreamName[] = L"Version";

enum FileKind : int
{
    fileKindDefault = 0, // ".kst" and every other name
    fileKindQtx = 1,
    fileKindSco = 2,
};

// The kind and the format version of a storage. They travel as one 64-bit
// value, the kind in the low and the version in the high 32 bits.
struct StorageVersion
{
    int kind = fileKindDefault;
    // -1 when unknown: below every version a reader tests for.
    int version = -1;

    [[nodiscard]] constexpr ULONGLONG Packed() const noexcept
    {
        return static_cast<ULONGLONG>(static_cast<DWORD>(version)) << 32 | static_cast<DWORD>(kind);
    }
    [[nodiscard]] static constexpr StorageVersion FromPacked(ULONGLONG packed) noexcept
    {
        return {static_cast<int>(static_cast<DWORD>(packed)),
                static_cast<int>(static_cast<DWORD>(packed >> 32))};
    }
    constexpr bool operator==(const StorageVersion&) const noexcept = default;
};

[[nodiscard]] constexpr DWORD EncodeVersion(int nVersion) noexcept
{
    if (nVersion == 0)
        return 0x00010000;
    if (nVersion == 1)
        return 0x00010001;
    return static_cast<DWORD>(nVersion) << 16;
}

[[nodiscard]] constexpr int DecodeVersion(DWORD dwWord) noexcept
{
    return dwWord == 0x00010000 ? 0 : static_cast<int>(dwWord >> 16);
}

// "KestrinVersion" holds the word with its 16-bit halves swapped, so that its
// bytes read major then minor; the same swap turns it back.
[[nodiscard]] constexpr DWORD SwapWordHalves(DWORD dwValue) noexcept
{
    return (dwValue << 16) | (dwValue >> 16);
}

// TRUE when the word is W(n) of some format version n.
[[nodiscard]] bool IsKnownVersionWord(DWORD dwWord) noexcept;

// TRUE for the versions older than the current one, which may need updating.
[[nodiscard]] constexpr bool IsPriorVersion(int nVersion) noexcept
{
    return nVersion < kCurrentFormatVersion;
}

// The class id that marks a format version (0 .. 74); CInvalidArgException*
// for any other.
[[nodiscard]] const CLSID& FormatVersionClassId(int nVersion);
// The version that a class id marks; -1 for an id that marks none.
[[nodiscard]] int FormatVersionOfClassId(REFCLSID clsid) noexcept;

// The kind from the last three characters of a file's name, in any case:
// "qtx" and "sco" have kinds of their own.
[[nodiscard]] int FileKindFromName(LPCWSTR lpszName) noexcept;

// The kind and version of a storage: the kind from its name, the version from
// its class id, or, for the null id, from "KestrinVersion" when it exists, 6
// when only "Version" exists, else 0. A storage that cannot tell its name or
// class id gives version -1. A "KestrinVersion" stream that cannot be read
// throws as reading it does.
[[nodiscard]] StorageVersion ProbeStorageVersion(IStorage* pStorage);

// The version that a stream reader works with: the probe of the storage that
// the archive's document stream belongs to; kind 0 and the current version
// for an archive on anything else.
[[nodiscard]] StorageVersion GetArchiveVersion(const CArchive& ar);

// TRUE when the storage has a stream of that name that can be opened.
[[nodiscard]] bool StreamExists(IStorage* pStorage, LPCWSTR lpszName) noexcept;
