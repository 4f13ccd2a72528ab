// Draw-data files: figures described in JSON and drawn through the script
// API's primitives. A file's root object holds, under each key, a list of
// shapes; a shape has a "type", its "data" entries (points and values by
// role) and the members "flag", "scale" and "angle".
//
// Reading is a pass of its own: every value is checked for its JSON kind
// before anything is drawn, so a file with a value of the wrong kind draws
// nothing and is reported as a file error. Drawing then walks the shapes in
// order; see DrawShapes for what it reports on the way.
#pragma once
#include <string>
#include <vector>

#include "engine/luapoint.h"

namespace Json {
class Value;
}
class LuaDrawEx;

namespace drawdata {

// What a shape's "type" and an entry's role name, told once when the
// shape is read (a figure is drawn on every redraw).
enum class ShapeType { Unknown, Hatch, Circle, Ellipse, Line, Cenline, Arc, Polyline, Spline };
enum class Role { Other, Point, Layer, Knot, Radius, StartAngle, EndAngle, Degree, Pattern };

// One entry of a shape's "data".
struct Entry {
  std::string role;          // "type" of the entry ("" when missing)
  Role kind = Role::Other;   // Point: a point the shape is drawn through
  double x = 0.0, y = 0.0, z = 0.0;  // "pos" (missing coordinates 0)
  bool hasRatio = false;     // "ratio": {"r", "flag"}
  double ratioR = 0.0;
  double ratioFlag = 0.0;
  bool hasValue = false;     // the member named like the role
  double number = 0.0;       // "radius", "s_ang", "e_ang", "knot", "degree"
  int layer = 0;             // "layer"
  std::string text;          // "pattern" (code page 949)
};

struct Shape {
  std::string type;
  ShapeType kind = ShapeType::Unknown;
  std::vector<Entry> data;
  int flag = 0;
  double scale = 0.0;
  double angle = 0.0;
};

// Reads the shape list (an array; null counts as empty). False, with `why`
// naming the shape and member, when an element is no object or a value has
// the wrong kind.
bool ReadShapes(const Json::Value& list, std::vector<Shape>& shapes, std::string& why);

// Draws the shapes about base with `kind` as the starting layer kind. An
// unknown type prints "\n Unknown Type" and the walk goes on; a circle,
// ellipse, line, cenline or arc with fewer entries, or fewer points among
// them, than it needs prints its type's data-error message and ends the
// walk (what was drawn stays); a
// cenline flag other than 0 or 1 skips that shape. Never throws.
void DrawShapes(LuaDrawEx& draw, const std::vector<Shape>& shapes, LuaPoint base, int kind);

// Within a command, a draw-data file that has not changed lately is read
// once; the next command calls this to look at every file again.
void CheckFilesAgain();

}  // namespace drawdata
