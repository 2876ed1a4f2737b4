/*
 * Converts points and lengths between world and window space by reading the matrices and viewport
 * back from GL on each call and handing them to GLU. The point functions use the current
 * model-view, the length functions one given by the caller or the identity. Arguments are
 * overwritten only after GLU succeeds, and a GL context must be current.
 */
#include "render/GLProjection.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace
{

constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct ProjectionState
{
    double projection[16] = {};
    GLint viewport[4] = {};

    ProjectionState()
    {
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
};

struct ModelView
{
    double matrix[16] = {};
    ModelView() { glGetDoublev(GL_MODELVIEW_MATRIX, matrix); }
};

} // namespace

void GLProjectPoint(double& x, double& y, double& z)
{
    const ModelView modelView;
    const ProjectionState state;
    double wx = 0, wy = 0, wz = 0;
    if (gluProject(x, y, z, modelView.matrix, state.projection, state.viewport, &wx, &wy, &wz))
    {
        x = wx;
        y = wy;
        z = wz;
    }
}

void GLUnprojectPoint(double& x, double& y, double& z)
{
    const ModelView modelView;
    const ProjectionState state;
    double ox = 0, oy = 0, oz = 0;
    if (gluUnProject(x, y, z, modelView.matrix, state.projection, state.viewport, &ox, &oy, &oz))
    {
        x = ox;
        y = oy;
        z = oz;
    }
}

void WorldToPixels(double& length, const double* modelView)
{
    const ProjectionState state;
    double ox = 0, oy = 0, oz = 0;
    double px = 0, py = 0, pz = 0;
    // Subtracting the origin's window y leaves a pure distance: at 10 pixels per unit, a length of
    // 2 becomes 20. A projection that flips y makes it negative.
    if (gluProject(0.0, 0.0, 0.0, modelView, state.projection, state.viewport, &ox, &oy, &oz) &&
        gluProject(length, length, 0.0, modelView, state.projection, state.viewport, &px, &py, &pz))
        length = py - oy;
}

void WorldToPixels(double& length)
{
    WorldToPixels(length, kIdentity);
}

void PixelsToWorld(double& length, const double* modelView)
{
    const ProjectionState state;
    double wx = 0, wy = 0, wz = 0;
    double x = 0, y = 0, z = 0;
    // Window depth 0 is the near plane. The world y found there is used as it stands, without
    // subtracting an origin.
    if (gluProject(0.0, 0.0, 0.0, modelView, state.projection, state.viewport, &wx, &wy, &wz) &&
        gluUnProject(wx + length, wy + length, 0.0, modelView, state.projection, state.viewport, &x,
                     &y, &z))
        length = y;
}

void PixelsToWorld(double& length)
{
    PixelsToWorld(length, kIdentity);
}
