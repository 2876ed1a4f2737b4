#pragma once
// The bill of materials of a document file ("KestrinBillOfMaterials"). A
// document of format version 0 stores it in place; later versions store it
// as an object record, followed from version 11 on by the header text of the
// product order. The header text setting follows the last bill read from a
// document of version 1 or later (versions 1 to 10 take "Product Order").

#include "framework/String.h"

#include <memory>

class CBOMData;
class CKestrinFile;

// The first format version that stores the header text after the bill.
inline constexpr int kFirstBomHeaderTextVersion = 11;

// Reads the bill of materials; null for a document without the stream.
// Every other failure goes to the caller as the framework's exception.
[[nodiscard]] std::unique_ptr<CBOMData> ReadBillOfMaterials(CKestrinFile& file);

// The heading of the product order: the setting "BomHeader".
[[nodiscard]] CString GetBomHeaderText();
void SetBomHeaderText(const CString& text);
