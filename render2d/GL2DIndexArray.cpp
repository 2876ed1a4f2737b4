/*
 * Keeps a static table that is extended only when a larger count arrives.
 */
#include "render2d/GL2DIndexArray.h"

#include <numeric>
#include <vector>

const GLuint* SequentialIndices(unsigned count)
{
    static std::vector<GLuint> indices;
    if (indices.size() < count)
    {
        const std::size_t first = indices.size();
        indices.resize(count);
        // Growing from 4 to 6 writes just 4 and 5.
        std::iota(indices.begin() + static_cast<std::ptrdiff_t>(first), indices.end(),
                  static_cast<GLuint>(first));
    }
    return indices.data();
}
