#pragma once
// The named streams of a document and what a reader does when one is
// missing. Every stream is stored compressed.

#include <windows.h>

#include <cstddef>
#include <iterator>

enum class MissingStream : int
{
    // A missing stream while reading is no error: the reader keeps or sets
    // its default. Anything else fails.
    tolerated,
    // A missing stream fails like any other error.
    required,
    // Every failure is swallowed; the reader ends with nothing.
    swallowAll,
    // As tolerated, and the reader then takes its value from another stream.
    fallback,
};

enum class DocumentStreamId : int
{
    version,
    billOfMaterials,
    annotations,
    annotations2,
    floorDrawing,
    importedFloor,
    backgroundColor,
    floorColor,
    floorMaterial,
    lighting,
    dealerLogo,
    inPlaceAnnotations,
    planView,
    model3D,
    floorAndWallItems,
};

struct DocumentStreamRule
{
    DocumentStreamId id;
    LPCWSTR name;
    MissingStream missing;
};

// In the order of DocumentStreamId.
inline constexpr DocumentStreamRule kDocumentStreams[] = {
    {DocumentStreamId::version, L"KestrinVersion", MissingStream::required},
    {DocumentStreamId::billOfMaterials, L"KestrinBillOfMaterials", MissingStream::tolerated},
    {DocumentStreamId::annotations, L"KestrinAnnotations", MissingStream::tolerated},
    {DocumentStreamId::annotations2, L"KestrinAnnotations2", MissingStream::tolerated},
    // Required wherever a document's version has it at all.
    {DocumentStreamId::floorDrawing, L"KestrinFloorDrawing", MissingStream::required},
    {DocumentStreamId::importedFloor, L"KestrinImportedACADFloor", MissingStream::tolerated},
    {DocumentStreamId::backgroundColor, L"Kestrin3DBackgroundColor", MissingStream::tolerated},
    {DocumentStreamId::floorColor, L"KestrinFloorColor", MissingStream::tolerated},
    // Falls back to the colour of "KestrinFloorColor".
    {DocumentStreamId::floorMaterial, L"KestrinFloorMaterial", MissingStream::fallback},
    {DocumentStreamId::lighting, L"KestrinLighting", MissingStream::tolerated},
    {DocumentStreamId::dealerLogo, L"KestrinDealerLogo", MissingStream::swallowAll},
    {DocumentStreamId::inPlaceAnnotations, L"InPlaceAnnotations", MissingStream::tolerated},
    {DocumentStreamId::planView, L"KestrinPlanView", MissingStream::tolerated},
    {DocumentStreamId::model3D, L"Kestrin3D", MissingStream::tolerated},
    {DocumentStreamId::floorAndWallItems, L"KestrinFloorAndWallItems", MissingStream::tolerated},
};

[[nodiscard]] constexpr const DocumentStreamRule& DocumentStreamRuleOf(DocumentStreamId id) noexcept
{
    return kDocumentStreams[static_cast<std::size_t>(id)];
}

namespace kst::detail
{
constexpr bool DocumentStreamsInIdOrder() noexcept
{
    for (std::size_t i = 0; i < std::size(kDocumentStreams); ++i)
    {
        if (static_cast<std::size_t>(kDocumentStreams[i].id) != i)
            return false;
    }
    return true;
}
} // namespace kst::detail
static_assert(kst::detail::DocumentStreamsInIdOrder());
