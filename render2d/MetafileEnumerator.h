/*
 * Ties record numbers to handler names through one macro list, which is expanded twice: into the
 * visitor's virtual functions below and into the switch that calls them. An entry added to the
 * list therefore gains its handler and its case together. During a run the system supplies the
 * records in their stored order, and the visitor receives each with its context. Handlers return
 * nothing, so one that wants to stop early has to throw. Whatever must be remembered from one
 * record to the next belongs in the derived visitor, as the base holds no data.
 */
#pragma once
// IMetafileEnumerator: a visitor with one handler for every record type of an
// enhanced metafile, and the enumeration that hands each record of a
// metafile to the handler of its type. A handler the visitor does not
// replace does nothing, so a visitor names only the records it cares about.

#include <windows.h>

// What the system's enumeration passes along with each record.
struct MetafileEnumContext
{
    // The DC handed to EnumerateMetafile, passed back by the system, and therefore null when the
    // caller relied on the default argument. A handler that wants to play its record with
    // PlayEnhMetaFileRecord, or to query device state, needs the caller to have supplied a real
    // one. The rectangle argument likewise matters only together with a DC.
    HDC dc = nullptr;
    // The enumeration's table of GDI objects. Slot 0 holds the metafile itself, and the other
    // slots are filled as creation records are played through PlayEnhMetaFileRecord. A visitor
    // that only looks at records therefore cannot find here the pen or brush that a SelectObject
    // record names; it has to note the creation records itself, keyed by their index. The table
    // belongs to the system, so the pointer should not be kept after the handler returns.
    HANDLETABLE* handles = nullptr;
    // The same record that the handler receives by reference, kept as a pointer for calls that
    // want one. It is not null inside a handler, because the callback passes over null records
    // before dispatching. The type shows only the common head; a handler casts to the structure of
    // its type, such as EMRSELECTOBJECT for type 37. To keep a record, copy nSize bytes, which
    // include the head and the variable data behind it.
    const ENHMETARECORD* record = nullptr;
    // Number of slots in handles, so with a count of 5 the usable indices are 0 to 4. An index
    // taken from a record needs testing at both ends, as a stock object's number turns negative
    // when cast to int and does not refer to the table. PlayEnhMetaFileRecord takes this same
    // count.
    int handleCount = 0;
};

// Every record type with the name of its handler, in the order of the type
// numbers; type 69 is not defined by the format.
#define KST_EMF_RECORD_TYPES(X)                                                                    \
    X(1, Header)                                                                                   \
    X(2, PolyBezier)                                                                               \
    X(3, Polygon)                                                                                  \
    X(4, Polyline)                                                                                 \
    X(5, PolyBezierTo)                                                                             \
    X(6, PolylineTo)                                                                               \
    X(7, PolyPolyline)                                                                             \
    X(8, PolyPolygon)                                                                              \
    X(9, SetWindowExtEx)                                                                           \
    X(10, SetWindowOrgEx)                                                                          \
    X(11, SetViewportExtEx)                                                                        \
    X(12, SetViewportOrgEx)                                                                        \
    X(13, SetBrushOrgEx)                                                                           \
    X(14, Eof)                                                                                     \
    X(15, SetPixelV)                                                                               \
    X(16, SetMapperFlags)                                                                          \
    X(17, SetMapMode)                                                                              \
    X(18, SetBkMode)                                                                               \
    X(19, SetPolyFillMode)                                                                         \
    X(20, SetRop2)                                                                                 \
    X(21, SetStretchBltMode)                                                                       \
    X(22, SetTextAlign)                                                                            \
    X(23, SetColorAdjustment)                                                                      \
    X(24, SetTextColor)                                                                            \
    X(25, SetBkColor)                                                                              \
    X(26, OffsetClipRgn)                                                                           \
    X(27, MoveToEx)                                                                                \
    X(28, SetMetaRgn)                                                                              \
    X(29, ExcludeClipRect)                                                                         \
    X(30, IntersectClipRect)                                                                       \
    X(31, ScaleViewportExtEx)                                                                      \
    X(32, ScaleWindowExtEx)                                                                        \
    X(33, SaveDC)                                                                                  \
    X(34, RestoreDC)                                                                               \
    X(35, SetWorldTransform)                                                                       \
    X(36, ModifyWorldTransform)                                                                    \
    X(37, SelectObject)                                                                            \
    X(38, CreatePen)                                                                               \
    X(39, CreateBrushIndirect)                                                                     \
    X(40, DeleteObject)                                                                            \
    X(41, AngleArc)                                                                                \
    X(42, Ellipse)                                                                                 \
    X(43, Rectangle)                                                                               \
    X(44, RoundRect)                                                                               \
    X(45, Arc)                                                                                     \
    X(46, Chord)                                                                                   \
    X(47, Pie)                                                                                     \
    X(48, SelectPalette)                                                                           \
    X(49, CreatePalette)                                                                           \
    X(50, SetPaletteEntries)                                                                       \
    X(51, ResizePalette)                                                                           \
    X(52, RealizePalette)                                                                          \
    X(53, ExtFloodFill)                                                                            \
    X(54, LineTo)                                                                                  \
    X(55, ArcTo)                                                                                   \
    X(56, PolyDraw)                                                                                \
    X(57, SetArcDirection)                                                                         \
    X(58, SetMiterLimit)                                                                           \
    X(59, BeginPath)                                                                               \
    X(60, EndPath)                                                                                 \
    X(61, CloseFigure)                                                                             \
    X(62, FillPath)                                                                                \
    X(63, StrokeAndFillPath)                                                                       \
    X(64, StrokePath)                                                                              \
    X(65, FlattenPath)                                                                             \
    X(66, WidenPath)                                                                               \
    X(67, SelectClipPath)                                                                          \
    X(68, AbortPath)                                                                               \
    X(70, GdiComment)                                                                              \
    X(71, FillRgn)                                                                                 \
    X(72, FrameRgn)                                                                                \
    X(73, InvertRgn)                                                                               \
    X(74, PaintRgn)                                                                                \
    X(75, ExtSelectClipRgn)                                                                        \
    X(76, BitBlt)                                                                                  \
    X(77, StretchBlt)                                                                              \
    X(78, MaskBlt)                                                                                 \
    X(79, PlgBlt)                                                                                  \
    X(80, SetDIBitsToDevice)                                                                       \
    X(81, StretchDIBits)                                                                           \
    X(82, ExtCreateFontIndirectW)                                                                  \
    X(83, ExtTextOutA)                                                                             \
    X(84, ExtTextOutW)                                                                             \
    X(85, PolyBezier16)                                                                            \
    X(86, Polygon16)                                                                               \
    X(87, Polyline16)                                                                              \
    X(88, PolyBezierTo16)                                                                          \
    X(89, PolylineTo16)                                                                            \
    X(90, PolyPolyline16)                                                                          \
    X(91, PolyPolygon16)                                                                           \
    X(92, PolyDraw16)                                                                              \
    X(93, CreateMonoBrush)                                                                         \
    X(94, CreateDIBPatternBrushPt)                                                                 \
    X(95, ExtCreatePen)                                                                            \
    X(96, PolyTextOutA)                                                                            \
    X(97, PolyTextOutW)                                                                            \
    X(98, SetICMMode)                                                                              \
    X(99, CreateColorSpace)                                                                        \
    X(100, SetColorSpace)                                                                          \
    X(101, DeleteColorSpace)                                                                       \
    X(102, GlsRecord)                                                                              \
    X(103, GlsBoundedRecord)                                                                       \
    X(104, PixelFormat)                                                                            \
    X(105, DrawEscape)                                                                             \
    X(106, ExtEscape)                                                                              \
    X(107, Reserved107)                                                                            \
    X(108, SmallTextOut)                                                                           \
    X(109, ForceUFIMapping)                                                                        \
    X(110, NamedEscape)                                                                            \
    X(111, ColorCorrectPalette)                                                                    \
    X(112, SetICMProfileA)                                                                         \
    X(113, SetICMProfileW)                                                                         \
    X(114, AlphaBlend)                                                                             \
    X(115, SetLayout)                                                                              \
    X(116, TransparentBlt)                                                                         \
    X(117, Reserved117)                                                                            \
    X(118, GradientFill)                                                                           \
    X(119, SetLinkedUFIs)                                                                          \
    X(120, SetTextJustification)                                                                   \
    X(121, ColorMatchToTargetW)                                                                    \
    X(122, CreateColorSpaceW)

// Base for visitors, which override the handlers they need; the name is On plus the list's second
// column, so X(54, LineTo) yields OnLineTo. Mark the replacements override, or a misspelt name
// becomes a new function that is not called. Related types have separate handlers with no common
// fallback: a visitor collecting polylines needs both OnPolyline (4) and OnPolyline16 (87), and
// one collecting text has to consider ExtTextOutA, ExtTextOutW and SmallTextOut among others. A
// type left out passes silently, without an error to show it.
class IMetafileEnumerator
{
public:
    // Spelled out because declaring the copy constructor below suppresses the implicit default
    // one, which derived visitors need.
    IMetafileEnumerator() = default;
    // A visitor is used by reference and through a pointer during a run. Copying one through the
    // base type would slice off the derived handlers and leave an object that ignores its records.
    // Declaring this also suppresses the implicit move constructor, and derived classes lose their
    // implicit copies as well.
    IMetafileEnumerator(const IMetafileEnumerator&) = delete;
    // Assignment through base references would skip the derived state, so it is refused too.
    IMetafileEnumerator& operator=(const IMetafileEnumerator&) = delete;
    // Virtual so that a derived visitor can be destroyed through a base pointer. The enumeration
    // does not take ownership: it stores only the visitor's address and does not delete it. A
    // visitor on the caller's stack is enough, as long as it lives until EnumerateMetafile
    // returns.
    virtual ~IMetafileEnumerator() = default;

    // The record is the enumeration's and lives only for the call.
#define KST_EMF_RECORD_HANDLER(type, name)                                                         \
    virtual void On##name(const ENHMETARECORD& record, const MetafileEnumContext& context) {}
    // Each entry becomes a virtual function with an empty body, which is why a visitor compiles
    // without overriding them. Names must be unique, or the same function would be declared twice;
    // numbers must be unique, or the switch would have duplicate case labels. Number 69 has no
    // entry and so falls to the switch's default. Adding an entry changes the class's virtual
    // table, so the code deriving from it or calling it has to be rebuilt. The helper macro is
    // dropped straight afterwards, while the list itself stays defined because the dispatching
    // switch expands it again.
    KST_EMF_RECORD_TYPES(KST_EMF_RECORD_HANDLER)
#undef KST_EMF_RECORD_HANDLER
};

// Runs the system's enumeration of the metafile, each record going to the
// enumerator's handler of its type; records of unknown types are passed
// over. No DC is needed: the records are only visited, not played. An
// exception leaving a handler ends the enumeration and is raised again here
// once the system's enumeration has returned. False when the system
// refuses the metafile.
[[nodiscard]] bool EnumerateMetafile(HENHMETAFILE metafile, IMetafileEnumerator& enumerator,
                                     HDC dc = nullptr, const RECT* rect = nullptr);
