#pragma once
// CPlanViewReader: turns the plan-view records of a document into the
// layout model's view clusters, their colour buckets of plan primitives and
// their drawings, and builds the clusters' extents at the end record.
//
// A record that needs a current cluster or bucket where the stream has none
// is a damaged stream when it needs the cluster (there is nothing to give it
// to), and is read and dropped when it only needs a bucket.

#include "foundation/Point2.h"
#include "kstIO/PlanViewRecordSource.h"

#include <windows.h>

#include <memory>

class CArchive;
class CColorBucket;
class CPrim2d;
class CViewCluster;
class CWksurf;

class CPlanViewReader
{
public:
    explicit CPlanViewReader(CWksurf& model) noexcept : m_model(model) {}

    // Reads records from the loading archive until the end record; the bytes
    // after it are not read. A stream that ends early or holds a damaged
    // record throws the archive exception, leaving what was read so far in
    // the model.
    void Read(CArchive& ar);

private:
    enum class Section
    {
        none,
        outline,
        selection,
        highlight,
    };

    // False at the end record.
    [[nodiscard]] bool ReadRecord(CPlanViewRecordSource& source, WORD opcode);
    void EndOfStream();

    // The current cluster, for the records that give it something.
    [[nodiscard]] CViewCluster& RequireCluster() const;
    [[nodiscard]] bool InMarkingSection() const noexcept
    {
        return m_section == Section::selection || m_section == Section::highlight;
    }
    void SetColor(COLORREF color);
    void SetLineStyle(int style);
    // Appends to the current bucket; dropped without one.
    void Append(std::unique_ptr<CPrim2d> primitive);

    CWksurf& m_model;
    Section m_section = Section::none;
    CViewCluster* m_pCluster = nullptr;
    CColorBucket* m_pBucket = nullptr;
    bool m_bMark = false;
    CPoint2 m_pen;
};
