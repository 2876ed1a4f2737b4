#pragma once
// CLncRef: one placed component of the plan, belonging to a view cluster: a
// position, a rotation about the z axis in degrees (applied after the
// translation) and the meshes it is drawn from.

#include "kstIO/CmtBlock.h"

#include <memory>
#include <vector>

class CLncRef
{
public:
    explicit CLncRef(int clusterId = 0) noexcept : m_clusterId(clusterId) {}
    virtual ~CLncRef();
    CLncRef(const CLncRef&) = delete;
    CLncRef& operator=(const CLncRef&) = delete;

    [[nodiscard]] int GetClusterId() const noexcept { return m_clusterId; }
    void SetClusterId(int id) noexcept { m_clusterId = id; }

    void GetPlacement(double& x, double& y, double& z, double& angle) const noexcept;
    void SetPlacement(double x, double y, double z, double angle) noexcept;

    // Appends; the reference owns its blocks.
    void AddBlock(std::unique_ptr<CCmtBlock> block);
    [[nodiscard]] int GetBlockCount() const noexcept { return static_cast<int>(m_blocks.size()); }
    // An index outside 0 .. count - 1 throws the invalid-argument exception.
    [[nodiscard]] const CCmtBlock& GetBlock(int index) const;

private:
    int m_clusterId;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    double m_angle = 0.0;
    std::vector<std::unique_ptr<CCmtBlock>> m_blocks;
};
