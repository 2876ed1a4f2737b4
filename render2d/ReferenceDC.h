#pragma once
// CReferenceDC: the DC object inside the GDI renderer that borrows the output
// handle, attribute handle and printing flag of the caller's DC. It never
// deletes what it borrows.

#include "framework/DC.h"

class CReferenceDC : public CDC
{
public:
    CReferenceDC() noexcept;
    ~CReferenceDC() override;

    // Borrows dc's handles and printing flag (none for a null dc).
    void Borrow(const CDC* dc) noexcept;
};
