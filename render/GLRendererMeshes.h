#pragma once
// The quadric meshes of the OpenGL renderer: a cylinder along +z from the
// origin and a sphere about the origin, drawn with the GLU quadric of the
// renderer that made them. A mesh must not outlive that renderer.

#include "render/IMesh.h"

class GLUquadric;

class COpenGLCylinder : public IMesh
{
public:
    // radius is taken as its absolute value; inward turns the normals in.
    COpenGLCylinder(GLUquadric* quadric, double height, double radius, bool inward, int slices,
                    int stacks) noexcept;

    // Leaves the quadric facing outwards and untextured.
    void Draw(IRenderer& renderer) override;

    [[nodiscard]] double GetHeight() const noexcept { return m_height; }
    [[nodiscard]] double GetRadius() const noexcept { return m_radius; }
    [[nodiscard]] bool IsInward() const noexcept { return m_inward; }

private:
    GLUquadric* m_quadric; // the renderer's
    double m_height;
    double m_radius;
    bool m_inward;
    int m_slices;
    int m_stacks;
};

class COpenGLSphere : public IMesh
{
public:
    COpenGLSphere(GLUquadric* quadric, double radius, int slices, int stacks) noexcept;

    void Draw(IRenderer& renderer) override;

private:
    GLUquadric* m_quadric; // the renderer's
    double m_radius;
    int m_slices;
    int m_stacks;
};
