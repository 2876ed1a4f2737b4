#pragma once
// Conversions between world units (those of a model-view) and window pixels
// through the current projection matrix and viewport of the current GL
// context. A projection that fails leaves its input unchanged.

// World point to window coordinates with the current model-view.
void GLProjectPoint(double& x, double& y, double& z);
// Window coordinates to world point with the current model-view.
void GLUnprojectPoint(double& x, double& y, double& z);

// A world length to pixels: how far the point (length, length, 0) lies above
// the origin in the window. modelView: 16 values, column-major as GL keeps
// them; the one-argument form uses the identity.
void WorldToPixels(double& length, const double* modelView);
void WorldToPixels(double& length);

// A pixel length to world units: the world y of the window point that lies
// length pixels right of and above the origin's, on the near plane.
void PixelsToWorld(double& length, const double* modelView);
void PixelsToWorld(double& length);
