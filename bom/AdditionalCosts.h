#pragma once
// CAdditionalCosts: the additional order costs of a bill of materials
// (freight, delivery, assembly, other services, sales tax and their
// subtotal). Its stored form holds no fields: it reads and writes nothing,
// and nothing in the program changes its values.

#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"

#include <array>

class CAdditionalCosts : public CObject
{
    DECLARE_SERIAL(CAdditionalCosts)

public:
    static constexpr UINT kSchema = 1;

    CAdditionalCosts();
    void Serialize(CArchive& ar) override;

    // Freight, delivery, assembly, other services, sales tax, subtotal.
    std::array<CString, 6> amounts;
    double total = 0.0;
    std::array<int, 4> taxable{};
    int productTaxable = 0;
    double productTaxRate = 0.0;
};
