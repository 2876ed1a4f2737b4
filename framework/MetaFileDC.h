#pragma once
// CMetaFileDC: a device context that records into an enhanced metafile.

#include "framework/DC.h"

#include <windows.h>

// Records into an enhanced metafile. Its attribute handle is the metafile DC
// itself, which answers device questions for the reference device.
class CMetaFileDC : public CDC
{
public:
    CMetaFileDC() noexcept = default;
    // A recording never closed is closed and thrown away.
    ~CMetaFileDC() override;

    // reference: the device the picture is laid out for (the screen when
    // null); bounds in 0.01 mm, or null to let GDI compute them.
    BOOL CreateEnhanced(CDC* reference, LPCSTR fileName, LPCRECT bounds,
                        LPCSTR description) noexcept;
    // Ends the recording; the caller owns the metafile (DeleteEnhMetaFile).
    [[nodiscard]] HENHMETAFILE CloseEnhanced() noexcept;
};
