#pragma once
// The commands a cache object holds, one CallLine text each, as the renderer
// call that recorded them: colours as SetColor, quadrilaterals as
// DrawQuadColored with their colours or null, materials as SetMaterial with
// their diffuse colour and alpha, every other command as the call it makes
// when it is executed on a recording renderer. The object is not merged, so
// the lines follow the recording one to one.

#include <string>
#include <vector>

class XCacheObject;

namespace kst::testdoc
{

[[nodiscard]] std::vector<std::string> RecordedCommands(const XCacheObject& object);

} // namespace kst::testdoc
