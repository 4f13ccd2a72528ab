// Draw-data figures from arbitrary text: the first bytes choose the drawing
// options and the UCS, the rest is read as a draw-data file whose figure is
// under the key "k" (or is the whole document when that is a list). Reading
// must refuse what is not a figure and drawing must go through whatever is,
// without a crash, a hang or an exception out of the interpreter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/database.h"
#include "engine/drawdata.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"
#include "settings/jsonread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  AcDbDatabase db;
  cad::SetWorkingDatabase(&db);
  DrawOptions.mirror = data[0] & 1;
  DrawOptions.centerLine = (data[0] >> 1) & 1;
  DrawOptions.polylineDraw = (data[0] >> 2) & 1;
  static const ads_point kOrigins[] = {{0, 0, 0}, {5, -3, 2}, {-7, 3, 11}};
  static const ads_point kXDirs[] = {{1, 0, 0}, {0.8, 0.6, 0}, {1, 0, 0}};
  static const ads_point kYDirs[] = {{0, 1, 0}, {-0.6, 0.8, 0}, {0, 0.6, 0.8}};
  const int frame = data[1] % 3;
  cad::SetUcs(kOrigins[frame], kXDirs[frame], kYDirs[frame]);

  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  Json::Value root;
  if (ParseJson(text, root)) {
    const Json::Value& list = root.isArray() ? root : JsonMember(root, "k");
    std::vector<drawdata::Shape> shapes;
    std::string why;
    if (drawdata::ReadShapes(list, shapes, why)) {
      LuaDrawEx d(nullptr);
      d.ecs_org.CopyXyzTo(DrawFrameEcsOrigin);
      d.set_layer(3);
      drawdata::DrawShapes(d, shapes, LuaPoint(1, 2, 0, 0), data[1] % 6 - 2);
    }
  }
  cad::SetWorkingDatabase(nullptr);
  return 0;
}
