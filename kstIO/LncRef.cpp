/*
 * Holds a placement of three coordinates and an angle, and an owned list of blocks that is
 * appended to and read by index.
 */
#include "kstIO/LncRef.h"

#include "framework/Exception.h"

CLncRef::~CLncRef() = default;

void CLncRef::GetPlacement(double& x, double& y, double& z, double& angle) const noexcept
{
    x = m_x;
    y = m_y;
    z = m_z;
    angle = m_angle;
}

void CLncRef::SetPlacement(double x, double y, double z, double angle) noexcept
{
    m_x = x;
    m_y = y;
    m_z = z;
    m_angle = angle;
}

void CLncRef::AddBlock(std::unique_ptr<CCmtBlock> block)
{
    // GetBlock dereferences entries without a null check, so none may enter here.
    if (!block)
        AfxThrowInvalidArgException();
    m_blocks.push_back(std::move(block));
}

const CCmtBlock& CLncRef::GetBlock(int index) const
{
    if (index < 0 || index >= GetBlockCount())
        AfxThrowInvalidArgException();
    return *m_blocks[static_cast<std::size_t>(index)];
}
