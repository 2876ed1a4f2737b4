#pragma once
// Picture files embedded in an archive: int32 n, then n bytes of the file
// (nothing when n <= 0). Stored materials embed their texture files this way
// and documents an embedded picture.

#include "framework/Archive.h"

#include <windows.h>

#include <memory>

class XImage;

// Reads a block. n <= 0 gives null; otherwise a new image loaded from the
// bytes (as a TGA file when tga is set), returned whether or not the bytes
// were a readable picture. A block longer than the archive's data is
// endOfFile, before anything is allocated.
[[nodiscard]] std::unique_ptr<XImage> ReadArchivedImage(CArchive& ar, bool tga);

// Writes bitmap as a picture file: the BMP file an OLE picture saves for a
// bitmap (file header, info header, bottom-up rows at 24 bits, or 32 for a
// 32-bit bitmap); n 0 when bitmap is null or its pixels cannot be read.
void WriteArchivedPicture(CArchive& ar, HBITMAP bitmap);

// Writes image as an uncompressed true-colour TGA file (top row first), for
// blocks whose reader expects one; n 0 when image is not a 24- or 32-bit
// picture of at most 65535 pixels a side.
void WriteArchivedTga(CArchive& ar, const XImage& image);
