// Inner model of the drawing database: entities, symbol tables, blocks,
// groups, drawing variables and the undo journal. Private to the library.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "cad/ads.h"
#include "cad/database.h"

namespace cad {

using Handle = std::uint64_t;

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
inline Vec3 V(const double* p) { return {p[0], p[1], p[2]}; }
inline void Put(const Vec3& v, double* p) { p[0] = v.x, p[1] = v.y, p[2] = v.z; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Len(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Unit(Vec3 a) {
  double l = Len(a);
  return l > 0 ? a * (1.0 / l) : a;
}
inline bool Finite(Vec3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// The axes of the entity coordinate system of an extrusion direction (the
// arbitrary-axis rule). n must not be zero.
void OcsAxes(Vec3 n, Vec3& ax, Vec3& ay, Vec3& az);
Vec3 OcsToWcs(Vec3 n, Vec3 p);
Vec3 WcsToOcs(Vec3 n, Vec3 p);

// One (group code, value) item of a DXF group list.
struct Item {
  enum class Kind { None, Str, Point, Real, Short, Long, Name };
  int code = 0;
  Kind kind = Kind::None;
  std::wstring s;
  Vec3 p;
  double r = 0.0;
  std::int64_t i = 0;
  std::int64_t name[2] = {0, 0};
};
inline Item StrItem(int code, const std::wstring& s) {
  Item i;
  i.code = code, i.kind = Item::Kind::Str, i.s = s;
  return i;
}
inline Item PointItem(int code, Vec3 p) {
  Item i;
  i.code = code, i.kind = Item::Kind::Point, i.p = p;
  return i;
}
inline Item RealItem(int code, double r) {
  Item i;
  i.code = code, i.kind = Item::Kind::Real, i.r = r;
  return i;
}
inline Item ShortItem(int code, std::int64_t v) {
  Item i;
  i.code = code, i.kind = Item::Kind::Short, i.i = v;
  return i;
}
inline Item LongItem(int code, std::int64_t v) {
  Item i;
  i.code = code, i.kind = Item::Kind::Long, i.i = v;
  return i;
}
// The value kind of a type code / DXF group code.
Item::Kind KindOfCode(int code);

// --- entity geometry -----------------------------------------------------------
struct LineD {
  Vec3 p1, p2;
};
struct CircleD {  // CIRCLE and ARC (angles in radians, ECS)
  Vec3 c;
  double r = 0.0, a0 = 0.0, a1 = 0.0;
};
struct LwVertex {
  double x = 0.0, y = 0.0, sw = 0.0, ew = 0.0, bulge = 0.0;
};
struct LwPolyD {
  int flags = 0;
  double elevation = 0.0, constWidth = 0.0;
  std::vector<LwVertex> v;
};
struct EllipseD {  // world centre and major axis; parameters in radians
  Vec3 c, major;
  double ratio = 1.0, p0 = 0.0, p1 = 0.0;
};
struct TextD {  // TEXT, ATTRIB, ATTDEF (points in ECS, rotation in radians)
  Vec3 p1, p2;
  double height = 0.0, rotation = 0.0, width = 1.0, oblique = 0.0;
  int style = 0;  // index into the STYLE table
  int genFlags = 0, hjust = 0, vjust = 0;
  bool hasP2 = false;
  std::wstring text;
  std::wstring tag, prompt;  // attributes only
  int attFlags = 0;
};
struct SplineD {  // world points
  int flags = 0, degree = 3;
  std::vector<double> knots, weights;
  std::vector<Vec3> ctrl, fit;
  bool hasStartTan = false, hasEndTan = false;
  Vec3 startTan, endTan;
  double knotTol = 1e-10, ctrlTol = 1e-10, fitTol = 1e-10;
};
struct LeaderD {  // world points
  std::vector<Vec3> pts;
  int dimstyle = 0;
  int arrow = 1, pathType = 0, creation = 3;
  Vec3 horizDir{1.0, 0.0, 0.0};
};
struct HatchEdge {  // a line (arc false) or a circular arc edge, ECS x/y
  bool arc = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;    // line ends
  double cx = 0, cy = 0, r = 0, a0 = 0, a1 = 0;  // arc, radians
  bool ccw = true;
};
struct HatchLoop {
  int flags = 0;  // 1 external, 2 polyline, 16 outermost
  bool closed = true;
  std::vector<LwVertex> v;       // polyline loops
  std::vector<HatchEdge> edges;  // edge loops
};
struct PatLine {  // one hatch pattern line (world-scaled, degrees)
  double angle = 0, bx = 0, by = 0, dx = 0, dy = 0;
  std::vector<double> dashes;
};
struct HatchD {  // ECS
  std::wstring pattern;
  bool solid = false;
  double elevation = 0.0, angle = 0.0, scale = 1.0;  // angle in radians
  int patType = 1, style = 0;
  std::vector<HatchLoop> loops;
  std::vector<PatLine> lines;
  std::vector<Vec3> seeds;
};
struct InsertD {
  int block = -1;  // index into the block table
  Vec3 pos;        // ECS
  Vec3 scale{1.0, 1.0, 1.0};
  double rotation = 0.0;
  std::vector<Handle> attribs;
  Handle seqend = 0;
};
struct SeqendD {};

enum class EType { Line, Circle, Arc, LwPolyline, Ellipse, Text, Attrib, Attdef, Spline, Leader, Hatch, Insert, Seqend };
const wchar_t* TypeName(EType t);

struct Entity {
  EType type = EType::Line;
  Handle handle = 0;
  Handle owner = 0;      // block record handle; for ATTRIB/SEQEND the INSERT
  int order = -1;        // position in the owner block's entity list
  bool erased = false;
  bool dead = false;     // undone creation: never comes back
  int layer = 0;         // index into the LAYER table
  int ltype = 1;         // index into the LTYPE table (1 = ByLayer)
  int color = 256;       // 0 ByBlock, 256 ByLayer
  double ltscale = 1.0, thickness = 0.0;
  int lineweight = -1;
  // The screen's blanking round in which acedRedraw blanked it (mode 2):
  // blanked while this is the view's current round; 0 for never.
  std::uint32_t blankedIn = 0;
  Vec3 normal{0.0, 0.0, 1.0};
  std::vector<Item> xdata;  // groups from 1001 on
  std::variant<LineD, CircleD, LwPolyD, EllipseD, TextD, SplineD, LeaderD, HatchD, InsertD, SeqendD> g;
};

// --- symbol tables ---------------------------------------------------------------
struct LayerRec {
  std::wstring name;
  int color = 7;  // negative: off
  int ltype = 2;  // Continuous
  int flags = 0;  // 1 frozen, 4 locked
  int lineweight = -3;
  Handle h = 0;
  bool erased = false;
};
struct LtypeRec {
  std::wstring name, desc;
  std::vector<double> dashes;
  Handle h = 0;
  bool erased = false;
};
struct StyleRec {
  std::wstring name;
  double height = 0.0, width = 1.0, oblique = 0.0, lastHeight = 2.5;
  std::wstring font = L"txt", bigfont;
  Handle h = 0;
  bool erased = false;
};
struct NamedRec {  // APPID, DIMSTYLE
  std::wstring name;
  Handle h = 0;
  bool erased = false;
};
struct BlockRec {
  std::wstring name;
  Vec3 base;
  int flags = 0;
  std::wstring desc;
  Handle brHandle = 0, beginHandle = 0, endHandle = 0, layoutHandle = 0;
  std::vector<Handle> ents;  // in creation order
  bool erased = false;
};
struct GroupRec {
  std::wstring name, desc;
  bool anonymous = false, selectable = true;
  std::vector<Handle> members;
  Handle h = 0;
  bool erased = false;
};

// A system variable value.
struct SysVal {
  int type = RTSHORT;  // RTSHORT, RTREAL, RTSTR, RT3DPOINT, RTPOINT
  short i = 0;
  double r = 0.0;
  Vec3 p;
  std::wstring s;
};

// The live (not erased) positions of one block's entity list, kept as a
// bit per position with a summary bit per 64-bit word above it, level on
// level, so that a walk finds the next or previous live entity in a few
// word operations however many erased records lie between.
class LiveSet {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::size_t size() const { return size_; }
  // Grows to n positions; the new ones are not live.
  void Resize(std::size_t n);
  void Set(std::size_t i, bool live);
  bool Test(std::size_t i) const { return i < size_ && (levels_[0][i >> 6] >> (i & 63)) & 1; }
  // The first live position at or after i; npos when none.
  std::size_t NextFrom(std::size_t i) const { return size_ ? NextAt(0, i) : npos; }
  // The last live position at or before i (npos: from the end); npos when none.
  std::size_t PrevFrom(std::size_t i) const;
  void Clear();

 private:
  std::size_t NextAt(std::size_t level, std::size_t i) const;
  std::size_t PrevAt(std::size_t level, std::size_t i) const;
  std::size_t size_ = 0;
  std::vector<std::vector<std::uint64_t>> levels_;  // levels_[0]: a bit per position
};

template <class Rec>
struct Table {
  std::vector<Rec> recs;
  std::unordered_map<std::wstring, int> byKey;  // upper-case name -> index
  int Find(const std::wstring& name) const;
  int Add(Rec rec);  // answers the index
  void Remove(int index);
  void Restore(int index);
};
std::wstring UpperKey(const std::wstring& name);

// The undo journal: reverse actions gathered in steps. One U undoes one step.
class UndoJournal {
 public:
  using Action = std::function<void(DbImpl&)>;
  enum class Control { None, One, All };
  void Record(Action revert);
  // An operation (an API call or a command) outside a group makes one step;
  // nested operations join the outermost.
  void BeginOp();
  void EndOp();
  void BeginGroup();
  void EndGroup();
  bool GroupOpen() const { return groupOpen_; }
  void SetControl(Control c);
  Control control() const { return control_; }
  // Undoes the last step; false when there is nothing to undo.
  bool UndoStep(DbImpl& db);
  std::size_t StepCount() const { return steps_.size(); }
  bool Replaying() const { return replaying_; }

 private:
  void Clear();
  // The actions of every step, oldest first, and where each step's actions
  // start. One long group (a placement session) grows by every change it
  // holds, so the actions are kept in blocks that never move.
  std::deque<Action> actions_;
  std::vector<std::size_t> steps_;
  Control control_ = Control::All;
  bool groupOpen_ = false;
  int depth_ = 0;
  bool opStepOpen_ = false;
  bool replaying_ = false;
};

// Every entity ever made, found by its handle. Each entity has a block of
// its own: a stored entity never moves, and the store grows without copying
// what it holds (a session keeps every erased entity for undo, so a long
// placement grows it by every preview it draws). Handles are given out in
// sequence, so the handle itself indexes the table that finds an entity.
class EntityStore {
 public:
  std::size_t size() const { return ents_.size(); }
  Entity* Find(Handle h) {
    const std::uint32_t at = h < byHandle_.size() ? byHandle_[h] : 0;
    return at ? ents_[at - 1].get() : nullptr;
  }
  const Entity* Find(Handle h) const { return const_cast<EntityStore*>(this)->Find(h); }
  Entity& back() { return *ents_.back(); }
  template <class F>
  void ForEach(F f) const {
    for (const auto& e : ents_) f(*e);
  }
  // Stores e under its handle (not yet stored).
  void push_back(Entity&& e) {
    const Handle h = e.handle;
    if (h >= byHandle_.size()) byHandle_.resize(std::max<std::size_t>(h + 1, byHandle_.size() * 2), 0);
    ents_.push_back(std::make_unique<Entity>(std::move(e)));
    byHandle_[h] = static_cast<std::uint32_t>(ents_.size());
  }

 private:
  std::vector<std::unique_ptr<Entity>> ents_;
  std::vector<std::uint32_t> byHandle_;  // handle -> position in ents_ + 1; 0 for none
};

// The objects open at a moment, by handle: readers counted, a writer
// alone. A handful are open at a time, so a flat list serves, and opening
// and closing allocate nothing once it has grown.
class OpenObjects {
 public:
  bool ForWrite(Handle h) const { return Find(h) != open_.end() && Find(h)->second < 0; }
  int Readers(Handle h) const {
    const auto it = Find(h);
    return it != open_.end() && it->second > 0 ? it->second : 0;
  }
  void Open(Handle h, bool write) {
    auto it = Find(h);
    if (it == open_.end()) {
      open_.emplace_back(h, write ? -1 : 1);
    } else if (!write && it->second > 0) {
      ++it->second;
    } else {
      it->second = write ? -1 : 1;
    }
  }
  // One reader or the writer let go.
  void Close(Handle h, bool write) {
    auto it = Find(h);
    if (it == open_.end()) return;
    if (write || it->second < 0 || --it->second <= 0) open_.erase(it);
  }

 private:
  using List = std::vector<std::pair<Handle, int>>;  // count > 0 readers, -1 a writer
  List::const_iterator Find(Handle h) const {
    return std::find_if(open_.begin(), open_.end(), [h](const auto& o) { return o.first == h; });
  }
  List::iterator Find(Handle h) {
    return std::find_if(open_.begin(), open_.end(), [h](const auto& o) { return o.first == h; });
  }
  List open_;
};

class DbImpl {
 public:
  explicit DbImpl(AcDbDatabase* owner);
  AcDbDatabase* owner;
  std::int64_t serial;
  Handle nextHandle = 0x30;

  Table<LayerRec> layers;
  Table<LtypeRec> ltypes;
  Table<StyleRec> styles;
  Table<NamedRec> appids;
  Table<NamedRec> dimstyles;
  Table<BlockRec> blocks;
  // Block record handle -> index in blocks (kept for removed blocks too).
  std::unordered_map<Handle, int> blockOfRecord;
  // Per block index: the live positions of its entity list.
  std::vector<LiveSet> blockLive;
  std::vector<GroupRec> groups;
  int anonGroupCounter = 0;
  int anonBlockCounter = 0;

  // Fixed handles of tables and dictionaries.
  Handle hBlockTable = 1, hLayerTable = 2, hStyleTable = 3, hLtypeTable = 5, hViewTable = 6, hUcsTable = 7,
         hVportTable = 8, hAppidTable = 9, hDimstyleTable = 0xA, hRootDict = 0xC, hGroupDict = 0xD,
         hLayoutDict = 0x1A, hVportActive = 0x29;
  int modelBlock = 0, paperBlock = 1;

  EntityStore ents;                            // every entity ever made
  std::map<std::wstring, SysVal, std::less<>> vars;  // the drawing's variables
  UndoJournal undo;
  OpenObjects open;

  // Definitions in progress through acdbEntMake.
  bool blockPending = false;
  BlockRec pendingBlock;
  std::vector<Entity> pendingBlockEnts;
  bool insertPending = false;
  Entity pendingInsert;
  std::vector<Entity> pendingAttribs;

  Handle NewHandle() { return nextHandle++; }
  Entity* Ent(Handle h);
  const Entity* Ent(Handle h) const;
  Entity* Live(Handle h) {
    Entity* e = Ent(h);
    return e && !e->erased ? e : nullptr;
  }
  int GroupIndex(Handle h) const;

  // Every change of an entity's erased state goes through these, so that
  // the walks' live index stays true.
  void MarkErased(Entity& e, bool erased);
  void MarkDead(Entity& e);
  // The live state of e brought into its block's index (after e was
  // replaced wholesale).
  void SyncLive(const Entity& e);
  // The live index of a block made anew from its entity list.
  void RebuildLive(int block);
  int BlockOfRecord(Handle br) const;
  // The next live main entity of a block after list position order (-1:
  // from the start), and the last one; 0 when none.
  Handle NextLive(int block, int order) const;
  Handle LastLive(int block) const;

  // Adds a finished entity (handle assigned) to a block; records undo.
  Handle AddEntity(Entity e, int block);
  // Replaces an entity's data, recording the old state for undo.
  void ModifyEntity(Handle h, const std::function<void(Entity&)>& change);
  void EraseEntity(Handle h, bool erase);
  // A layer by name; created (colour 7, Continuous) when missing and create
  // is set. -1 when missing or the name is not valid.
  int LayerFor(const std::wstring& name, bool create);
  int AddLayer(const LayerRec& rec);
  void ModifyLayer(int index, const std::function<void(LayerRec&)>& change);
  int AddLinetype(const LtypeRec& rec);
  int AddAppId(const std::wstring& name);
  int AddBlock(BlockRec rec, std::vector<Entity> contents);
  int AddGroup(GroupRec rec);
  void ModifyGroup(int index, const std::function<void(GroupRec&)>& change);
  void SetVar(std::wstring_view upperName, SysVal v);

  // UCS of the drawing (from UCSORG / UCSXDIR / UCSYDIR).
  Vec3 UcsOrigin() const;
  Vec3 UcsX() const;
  Vec3 UcsY() const;
  Vec3 UcsZ() const { return Ucs().z; }
  // The three UCS variables, found once: the variables are never removed,
  // so their map entries stay where they are.
  mutable const SysVal* ucsVar[3] = {nullptr, nullptr, nullptr};
  const Vec3& UcsVar(int which) const;
  // The UCS with its z axis worked out, made again whenever one of the
  // three variables holds other bits than it was made from.
  struct UcsFrame {
    Vec3 origin, x, y, z;
  };
  const UcsFrame& Ucs() const;
  mutable UcsFrame ucsFrame;
  mutable bool ucsFrameMade = false;
  Vec3 UcsToWcs(Vec3 p, bool disp) const;
  Vec3 WcsToUcs(Vec3 p, bool disp) const;
  // The current layer index.
  int CurrentLayer() const;
};

// Resolves entity names, databases and the working database.
DbImpl& Db();
DbImpl* DbBySerial(std::int64_t serial);
// Every database that exists, oldest first.
std::vector<const DbImpl*> AllDatabases();
void NameOf(const DbImpl& db, Handle h, ads_name out);
// The entity an ads_name names (nullptr when none); db receives its database.
Entity* EntityOf(const ads_name n, DbImpl** db = nullptr);

// RAII: one undoable operation.
struct UndoOp {
  explicit UndoOp(DbImpl& d) : db(d) { db.undo.BeginOp(); }
  ~UndoOp() { db.undo.EndOp(); }
  DbImpl& db;
};

// Builds an Entity from a DXF group list (acdbEntMake's checks). kind
// receives the type name; on refusal answers false and sets *why.
// A table entry's name as the host accepts it (acdbSNValid without '|').
bool IsValidSymbolName(const std::wstring& name);

bool ParseEntity(DbImpl& db, const std::vector<Item>& items, Entity& out, std::wstring* why);
std::vector<Item> ItemsOf(const resbuf* rb);
// acutBuildList on a va_list.
resbuf* BuildListV(int rtype, va_list ap);
resbuf* ToResbuf(const std::vector<Item>& items);
// A zeroed node of the code, without a value (a string node holds no string
// yet); released with acutRelRb like any other node.
resbuf* NewNode(int code);
// Gives back a node whose value was already released.
void FreeNode(resbuf* rb);
// Builds a group list node by node, straight into result buffers.
class GroupOut {
 public:
  GroupOut() = default;
  GroupOut(const GroupOut&) = delete;
  GroupOut& operator=(const GroupOut&) = delete;
  ~GroupOut() { acutRelRb(head_); }
  resbuf* Release() {
    resbuf* h = head_;
    head_ = nullptr;
    tail_ = &head_;
    return h;
  }
  void It(int code, const wchar_t* s) {
    if (resbuf* rb = Node(code)) rb->resval.rstring = acutNewString(s);
  }
  void It(int code, const std::wstring& s) { It(code, s.c_str()); }
  void It(int code, Vec3 p) {
    if (resbuf* rb = Node(code)) Put(p, rb->resval.rpoint);
  }
  void Real(int code, double r) {
    if (resbuf* rb = Node(code)) rb->resval.rreal = r;
  }
  void Short(int code, std::int64_t v) {
    if (resbuf* rb = Node(code)) rb->resval.rint = static_cast<short>(v);
  }
  void Long(int code, std::int64_t v) {
    if (resbuf* rb = Node(code)) rb->resval.rlong = static_cast<std::int32_t>(v);
  }
  void Name(int code, const DbImpl& db, Handle h) {
    if (resbuf* rb = Node(code)) NameOf(db, h, rb->resval.rlname);
  }
  void Marker(int code) { Node(code); }
  // An item as stored (extended data).
  void Add(const Item& it) {
    switch (it.kind) {
      case Item::Kind::Str: It(it.code, it.s); break;
      case Item::Kind::Point: It(it.code, it.p); break;
      case Item::Kind::Real: Real(it.code, it.r); break;
      case Item::Kind::Short: Short(it.code, it.i); break;
      case Item::Kind::Long: Long(it.code, it.i); break;
      case Item::Kind::Name:
        if (resbuf* rb = Node(it.code)) rb->resval.rlname[0] = it.name[0], rb->resval.rlname[1] = it.name[1];
        break;
      default: Marker(it.code); break;
    }
  }

 private:
  // A node that is not made leaves its group out.
  resbuf* Node(int code) {
    resbuf* rb = NewNode(code);
    if (!rb) return nullptr;
    *tail_ = rb;
    tail_ = &rb->rbnext;
    return rb;
  }
  resbuf* head_ = nullptr;
  resbuf** tail_ = &head_;
};

// The group list of an entity as acdbEntGet gives it (released with acutRelRb).
resbuf* GroupListOf(const DbImpl& db, const Entity& e, bool withXdata, const std::vector<std::wstring>* apps);

// Transformation of entities by a 4x4 matrix whose 3x3 part is a rotation
// (or reflection) times a uniform scale. Answers false when the matrix is not
// of that kind.
struct Xform {
  double m[4][4];
  double scale = 1.0;
  bool mirror = false;
  Vec3 Point(Vec3 p) const;
  Vec3 Dir(Vec3 v) const;
};
bool MakeXform(const ads_matrix m, Xform& out);
void TransformEntity(const Xform& x, Entity& e);

// Hatch pattern lines of a known pattern at a scale and angle (radians);
// false for an unknown pattern name.
bool HatchPatternLines(const std::wstring& name, double scale, double angle, std::vector<PatLine>& out,
                       bool* solid);
// Whether the host knows the pattern (in any case), and whether it is SOLID.
bool IsHatchPattern(std::wstring_view name, bool* solid);
// Linetypes from linetype-file text: every definition, or the one named.
std::vector<LtypeRec> ParseLinetypes(const std::string& text, const std::wstring& only);
// Loads a linetype into db from the configured linetype file; -1 when not found.
int LoadLinetypeFromFile(DbImpl& db, const std::wstring& name);

// Command-line output.
void Print(const std::wstring& text);

// Adds an INSERT with its attributes and sequence end (db_core.cpp).
Handle AddComplex(DbImpl& db, Entity ins, std::vector<Entity> attribs, int block);
// A new drawing's variables at their defaults (sysvar.cpp).
void InitDrawingVars(DbImpl& db);
// Where the session keeps a session variable's value (CMDECHO, CMDACTIVE),
// for the host's own bookkeeping without the lookups, checks and copies of
// acedGetVar and SetSysVarInternal; the place stays for the whole run. Null
// for a drawing's variable or an unknown name (sysvar.cpp).
SysVal* SessionVar(std::wstring_view name);

}  // namespace cad
