#pragma once
// IPrintSectionSource: where the print dialog gets its sections from. The
// sections print the program's views, which live above this layer; the
// application gives the print dialog a source that knows them.

#include <memory>

class IPrintView;

enum class EPrintSection
{
    view3D,
    partsOrder,
    layout2D,
};

class IPrintSectionSource
{
public:
    virtual ~IPrintSectionSource() = default;

    // Whether the section has something to print (the parts order list: a
    // bill of materials).
    [[nodiscard]] virtual bool IsAvailable(EPrintSection section) = 0;
    // Whether the section's view is the one the main window shows.
    [[nodiscard]] virtual bool IsCurrent(EPrintSection section) = 0;
    // A new section over its view; null when the view is missing.
    [[nodiscard]] virtual std::unique_ptr<IPrintView> CreateSection(EPrintSection section) = 0;
};
