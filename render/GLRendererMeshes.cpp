/*
 * Draws cylinders and spheres through a GLU quadric that the meshes borrow and never free.
 * Orientation and texturing are state of that quadric, so each mesh sharing it sees what the last
 * one left.
 */
#include "render/GLRendererMeshes.h"

#include <windows.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

COpenGLCylinder::COpenGLCylinder(GLUquadric* quadric, double height, double radius, bool inward,
                                 int slices, int stacks) noexcept
    : m_quadric(quadric), m_height(height), m_radius(std::fabs(radius)), m_inward(inward),
      m_slices(slices), m_stacks(stacks)
{
}

void COpenGLCylinder::Draw(IRenderer&)
{
    if (!m_quadric)
        return;
    if (m_inward)
        gluQuadricOrientation(m_quadric, GLU_INSIDE);
    gluQuadricTexture(m_quadric, GL_TRUE);
    gluCylinder(m_quadric, m_radius, m_radius, m_height, m_slices, m_stacks);
    // Put back because the sphere sets neither and would otherwise be drawn inside out or textured
    // after a cylinder.
    gluQuadricOrientation(m_quadric, GLU_OUTSIDE);
    gluQuadricTexture(m_quadric, GL_FALSE);
}

COpenGLSphere::COpenGLSphere(GLUquadric* quadric, double radius, int slices, int stacks) noexcept
    : m_quadric(quadric), m_radius(radius), m_slices(slices), m_stacks(stacks)
{
}

void COpenGLSphere::Draw(IRenderer&)
{
    if (m_quadric)
        gluSphere(m_quadric, m_radius, m_slices, m_stacks);
}
