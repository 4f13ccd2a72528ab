// Saves a drawing as DXF (R2000 text, code page 949).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/database.h"
#include "db_model.h"
#include "dxf_write.h"
#include "dxf_workers.h"
#include "entity_desc.h"
#include "extents.h"
#include "win/codepage.h"
#include "win/whole_file.h"

namespace cad {

namespace {

// The lines of group codes 0 to 999: right-aligned in three places.
struct CodeLines {
  static constexpr int size = 1000;
  char text[size][4] = {};
  constexpr CodeLines() {
    for (int c = 0; c < size; ++c) {
      text[c][0] = c >= 100 ? static_cast<char>('0' + c / 100) : ' ';
      text[c][1] = c >= 10 ? static_cast<char>('0' + c / 10 % 10) : ' ';
      text[c][2] = static_cast<char>('0' + c % 10);
      text[c][3] = '\n';
    }
  }
};
constexpr CodeLines kCodeLines;

// Formats group codes and values into a buffer of its own and hands each
// full buffer to the sink, so a drawing of any size is written without
// being held whole. Once the sink fails, the rest is dropped.
class Out {
 public:
  explicit Out(DxfSink sink) : sink_(std::move(sink)), buf_(new char[kBuffer]) {}
  // Hands on what is left; false when the sink failed (errno as it left it).
  bool Finish() {
    Flush();
    if (!ok_) errno = err_;
    return ok_;
  }

  void Code(int c) {
    if (c >= 0 && c < kCodeLines.size) {
      std::memcpy(Room(4), kCodeLines.text[c], 4);
      n_ += 4;
      return;
    }
    LongCode(c);
  }
  void Raw(int c, std::string_view v) {
    Code(c);
    Put(v.data(), v.size());
    Put("\n", 1);
  }
  void Str(int c, std::wstring_view v) {
    Code(c);
    Text(v);
    Put("\n", 1);
  }
  // The shortest text that reads back as v (std::to_chars), with ".0"
  // after a whole number written without a point.
  void Num(int c, double v) {
    Code(c);
    char* p = Room(kNumber);
    if (v == 0.0) v = 0.0;  // no "-0"
    char* end = ShortFixed(v, p);
    if (!end) {
      end = std::to_chars(p, p + kNumber - 3, v).ptr;
      if (std::memchr(p, '.', static_cast<std::size_t>(end - p)) == nullptr &&
          std::memchr(p, 'e', static_cast<std::size_t>(end - p)) == nullptr)
        *end++ = '.', *end++ = '0';
    }
    *end++ = '\n';
    n_ += static_cast<std::size_t>(end - p);
  }
  void Int(int c, long long v) {
    Code(c);
    char* p = Room(24);
    char* end = std::to_chars(p, p + 22, v).ptr;
    *end++ = '\n';
    n_ += static_cast<std::size_t>(end - p);
  }
  void Hex(int c, Handle h) {
    Code(c);
    // The digits, at least one, written from the last.
    const std::size_t n = h == 0 ? 1 : static_cast<std::size_t>(std::bit_width(h) + 3) / 4;
    char* p = Room(24);
    for (std::size_t i = n; i-- > 0; h >>= 4) p[i] = "0123456789ABCDEF"[h & 15];
    p[n] = '\n';
    n_ += n + 1;
  }
  void Point(int c, Vec3 p, bool z = true) {
    Num(c, p.x);
    Num(c + 10, p.y);
    if (z) Num(c + 20, p.z);
  }
  // Text formatted already.
  void Bytes(std::string_view b) { Put(b.data(), b.size()); }
  // False once the sink failed.
  bool ok() const { return ok_; }

  // Text in code page 949. Control characters are written in caret form
  // (^J, ^I, "^ " for a caret) so a value never breaks its line; characters
  // the code page has no place for are written as \U+XXXX.
  void Text(std::wstring_view v) {
    bool plain = true;
    for (wchar_t c : v)
      if (c >= 0x80 || c < 0x20 || c == L'^') {
        plain = false;
        break;
      }
    if (plain) {
      std::size_t i = 0;
      while (i < v.size()) {
        if (n_ == kBuffer) Flush();
        const std::size_t k = std::min(v.size() - i, kBuffer - n_);
        char* p = buf_.get() + n_;
        for (std::size_t j = 0; j < k; ++j) p[j] = static_cast<char>(v[i + j]);
        n_ += k;
        i += k;
      }
      return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      wchar_t c = v[i];
      wchar_t next = i + 1 < v.size() ? v[i + 1] : L'\0';
      if (c < 0x20) {
        Put('^');
        Put(static_cast<char>(c + 0x40));
      } else if (c == L'^' && (next == L' ' || (next >= 0x40 && next <= 0x5F))) {
        // Only a caret that a reader would take for a control character
        // needs its escaped form.
        Put("^ ", 2);
      } else if (c < 0x80) {
        Put(static_cast<char>(c));
      } else {
        bool ok = false;
        std::string b = win::WideToCp949(std::wstring_view(&c, 1), &ok);
        if (ok && !b.empty()) {
          Put(b.data(), b.size());
        } else {
          char buf[16];
          const int n = std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(c));
          Put(buf, static_cast<std::size_t>(n));
        }
      }
    }
  }

 private:
  static constexpr std::size_t kBuffer = std::size_t{1} << 16;
  static constexpr std::size_t kNumber = 40;

  // A code of four digits or more (or a negative one).
  [[gnu::noinline]] void LongCode(int c) {
    char* p = Room(24);
    auto r = std::to_chars(p, p + 16, c);
    const std::size_t n = static_cast<std::size_t>(r.ptr - p);
    if (n < 3) {
      std::memmove(p + 3 - n, p, n);
      std::memset(p, ' ', 3 - n);
      r.ptr = p + 3;
    }
    *r.ptr++ = '\n';
    n_ += static_cast<std::size_t>(r.ptr - p);
  }

  // Room for k more characters (k far below the buffer's size).
  char* Room(std::size_t k) {
    if (n_ + k > kBuffer) Flush();
    return buf_.get() + n_;
  }
  void Put(const char* p, std::size_t k) {
    if (k > kBuffer - n_) {
      Flush();
      if (k > kBuffer) {
        Send(p, k);
        return;
      }
    }
    std::memcpy(buf_.get() + n_, p, k);
    n_ += k;
  }
  void Put(char c) { *Room(1) = c, ++n_; }
  void Flush() {
    Send(buf_.get(), n_);
    n_ = 0;
  }
  void Send(const char* p, std::size_t k) {
    if (!ok_ || k == 0) return;
    ok_ = sink_(std::string_view(p, k));
    if (!ok_) err_ = errno ? errno : EIO;
  }

  // The whole number nearest to x (ties to even), for 0 <= x < 2^52: the
  // sum with 2^52 has no fraction left, and the difference is exact. What
  // std::nearbyint gives in the default rounding mode, without its call.
  static double Nearest(double x) {
    constexpr double kTwo52 = 4503599627370496.0;
    return (x + kTwo52) - kTwo52;
  }

  // Most values of a drawing are whole or have a few decimals, between
  // 0.001 and 100000: there std::to_chars writes fixed notation, and the
  // shortest decimal that reads back as v is found directly, as the fewest
  // decimals (at most six) whose scaled value divides back to v exactly.
  // Null for any other value.
  static char* ShortFixed(double v, char* p) {
    const double a = std::fabs(v);
    if (v == 0.0) {
      std::memcpy(p, "0.0", 3);
      return p + 3;
    }
    if (!(a >= 1e-3 && a < 1e5)) return nullptr;
    static constexpr double kScale[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
    for (int k = 0; k <= 6; ++k) {
      const double n = Nearest(a * kScale[k]);
      if (n / kScale[k] != a) continue;
      // The digits, last first: the k decimals (or a zero), the point and
      // the whole part, at least one digit. Below 10^11 they are at most
      // 13 characters with the sign: all of them go over in one copy of 16
      // (the room of a number is larger).
      char tmp[32];
      char* const end = tmp + 16;
      char* t = end;
      auto digits = static_cast<std::uint64_t>(n);
      if (k == 0) *--t = '0';
      for (int place = 0; place < k; ++place, digits /= 10) *--t = static_cast<char>('0' + digits % 10);
      *--t = '.';
      do {
        *--t = static_cast<char>('0' + digits % 10);
        digits /= 10;
      } while (digits != 0);
      if (v < 0) *--t = '-';
      std::memcpy(p, t, 16);
      return p + (end - t);
    }
    return nullptr;
  }

  DxfSink sink_;
  std::unique_ptr<char[]> buf_;
  std::size_t n_ = 0;
  bool ok_ = true;
  int err_ = 0;
};

// The names entities refer to (their types and table entries), in code
// page 949, converted once per save rather than once per entity.
class Names {
 public:
  explicit Names(const DbImpl& db) {
    std::string* name = nullptr;
    Out o([&name](std::string_view part) {
      name->append(part);
      return true;
    });
    const auto add = [&](std::vector<std::string>& list, std::wstring_view text) {
      name = &list.emplace_back();
      o.Text(text);
      o.Finish();
    };
    for (int k = 0; k <= static_cast<int>(EType::Seqend); ++k) add(types_, TypeName(static_cast<EType>(k)));
    const std::pair<Tab, std::size_t> tables[] = {{Tab::Layer, db.layers.recs.size()},
                                                  {Tab::Ltype, db.ltypes.recs.size()},
                                                  {Tab::Style, db.styles.recs.size()},
                                                  {Tab::Dimstyle, db.dimstyles.recs.size()},
                                                  {Tab::Block, db.blocks.recs.size()}};
    for (const auto& [t, n] : tables)
      for (std::size_t i = 0; i < n; ++i) add(tabs_[Index(t)], TableName(db, t, static_cast<int>(i)));
  }
  const std::string& Type(EType t) const { return types_[static_cast<std::size_t>(t)]; }
  const std::string& Of(Tab t, int index) const { return tabs_[Index(t)][static_cast<std::size_t>(index)]; }

 private:
  static std::size_t Index(Tab t) { return static_cast<std::size_t>(t); }
  std::vector<std::string> types_;
  std::vector<std::string> tabs_[static_cast<std::size_t>(Tab::Block) + 1];
};

constexpr double kDeg = 180.0 / M_PI;

// Writes an entity's groups into DXF from its description: DXF's own rules
// are here (degrees for angles, flat points as two groups, defaults left
// out where the description says so).
class DxfOut : public GroupWriter<DxfOut> {
 public:
  DxfOut(Out& o, const Names& names) : o_(o), names_(names) {}
  static bool Writes(const Opt& o) { return o.dxf; }

  void Subclass(const char* name) { o_.Raw(100, name); }
  void Thickness(const cad::Entity& e, const Opt& o) { Real(39, e.thickness, Geo::None, o); }
  void Normal(const cad::Entity& e, const Opt& o) { Point(210, e.normal, Geo::None, o); }
  void Owner(int, const cad::Entity&, const Opt&) {}  // group lists only
  void Point(int code, const Vec3& p, Geo, const Opt& o = Opt()) {
    if (o.dxf) o_.Point(code, p);
  }
  void Flat(int code, double x, double y, const Opt& o = Opt()) {
    if (o.dxf) o_.Num(code, x), o_.Num(code + 10, y);
  }
  void Flat(int code, const Vec3& p, const Opt& o = Opt()) { Flat(code, p.x, p.y, o); }
  void ElevationPoint(int code, double z) { o_.Point(code, {0.0, 0.0, z}); }
  void Real(int code, double r, Geo = Geo::None, const Opt& o = Opt()) {
    if (o.dxf) o_.Num(code, r);
  }
  void Angle(int code, double a, Geo, const Opt& o = Opt()) { Real(code, a * kDeg, Geo::None, o); }
  void AngleDeg(int code, double a, Geo g, const Opt& o = Opt()) { Angle(code, a, g, o); }
  // Arc edges are written counter-clockwise: a clockwise edge covers the
  // same arc with its ends swapped.
  void ArcSweep(int c0, int c1, int cdir, double a0, double a1, bool ccw, const Opt& o) {
    Angle(c0, ccw ? a0 : a1, Geo::None, o);
    Angle(c1, ccw ? a1 : a0, Geo::None, o);
    Short(cdir, 1, o);
  }
  void Str(int code, const std::wstring& s, const Opt& o = Opt()) {
    if (!o.dxf) return;
    if (o.dxfText)
      o_.Str(code, o.dxfText);
    else
      o_.Str(code, s);
  }
  void Short(int code, int v, const Opt& o = Opt()) {
    if (o.dxf) o_.Int(code, v | o.dxfBits);
  }
  void Long(int code, int v, const Opt& o = Opt()) { Short(code, v, o); }
  void Ref(int code, int index, Tab t, const Opt& o = Opt()) {
    if (o.dxf) o_.Raw(code, names_.Of(t, index));
  }
  void Int(int code, Width, std::size_t n) { o_.Int(code, static_cast<long long>(n)); }

 private:
  Out& o_;
  const Names& names_;
};

// Whether a group goes into the file: an anonymous group none of whose
// members is left has nothing to hold and no name to be found by, and
// readers throw such a group away.
bool Written(const DbImpl& db, const GroupRec& g) {
  if (g.erased) return false;
  if (!g.anonymous) return true;
  for (Handle m : g.members) {
    const cad::Entity* e = db.Ent(m);
    if (e && !e->erased) return true;
  }
  return false;
}

// Formats entities. What it holds is made before the first entity and only
// read after, so any number of threads may format with it at once.
class EntityText {
 public:
  explicit EntityText(const DbImpl& db) : db_(db), names_(db) {
    for (const auto& g : db_.groups) {
      if (!Written(db_, g)) continue;
      for (Handle m : g.members) groupsOf_[m].push_back(g.h);
    }
  }
  // An entity with its owner's handle; a reference with its attributes and
  // their sequence end after it.
  void Write(Out& o, const cad::Entity& e, Handle owner, bool paper) const;

 private:
  void Common(Out& o, const cad::Entity& e, Handle owner, bool paper) const;
  static void Xdata(Out& o, const cad::Entity& e);

  const DbImpl& db_;
  const Names names_;
  std::unordered_map<Handle, std::vector<Handle>> groupsOf_;  // entity -> the groups it is in
};

void EntityText::Common(Out& o, const cad::Entity& e, Handle owner, bool paper) const {
  o.Raw(0, names_.Type(e.type));
  o.Hex(5, e.handle);
  auto g = groupsOf_.find(e.handle);
  if (g != groupsOf_.end()) {
    o.Raw(102, "{ACAD_REACTORS");
    for (Handle gh : g->second) o.Hex(330, gh);
    o.Raw(102, "}");
  }
  o.Hex(330, owner);
  o.Raw(100, "AcDbEntity");
  if (paper) o.Int(67, 1);
  DxfOut out(o, names_);
  DescribeProperties(out, e);
}

void EntityText::Xdata(Out& o, const cad::Entity& e) {
  for (const Item& it : e.xdata) {
    switch (it.kind) {
      case Item::Kind::Str: o.Str(it.code, it.s); break;
      case Item::Kind::Point: o.Point(it.code, it.p); break;
      case Item::Kind::Real: o.Num(it.code, it.r); break;
      default: o.Int(it.code, it.i); break;
    }
  }
}

void EntityText::Write(Out& o, const cad::Entity& e, Handle owner, bool paper) const {
  Common(o, e, owner, paper);
  DxfOut out(o, names_);
  Describe(out, e);
  Xdata(o, e);
  if (e.type != EType::Insert) return;
  const auto& d = std::get<InsertD>(e.g);
  for (Handle a : d.attribs)
    if (const cad::Entity* s = db_.Ent(a)) Write(o, *s, e.handle, paper);
  if (d.seqend)
    if (const cad::Entity* s = db_.Ent(d.seqend)) Write(o, *s, e.handle, paper);
}

// A worker's formatting: an Out whose text goes to the buffer of the chunk
// in hand.
struct ChunkOut {
  std::string* text = nullptr;
  Out out{[this](std::string_view part) {
    text->append(part);
    return true;
  }};
};

class Writer {
 public:
  Writer(const DbImpl& db, const DxfSplit& split, DxfSink sink)
      : db_(db), split_(split), ents_(db), o_(std::move(sink)) {
    split_.chunk = std::max<std::size_t>(split_.chunk, 1);
  }
  // Writes the whole drawing; false when the sink failed.
  bool Run();
  // The model extents of the header.
  ExtentsBox Extents();

 private:
  void Header();
  void Tables();
  void TableStart(const wchar_t* name, Handle h, int count);
  void TableEnd() { o_.Raw(0, "ENDTAB"); }
  void RecordStart(const char* type, Handle h, Handle owner, const char* subclass, int handleCode = 5);
  void Blocks();
  void Entities();
  void Objects();
  void EntityList(const BlockRec& b, bool paper);
  void Layout(Handle h, const wchar_t* name, int tab, Handle br);
  // Whether a list of n positions is split into chunks, and the workers
  // started for it when they are not yet.
  bool Splits(std::size_t n);
  std::size_t ChunksOf(std::size_t n) const { return (n + split_.chunk - 1) / split_.chunk; }
  // Runs part(chunk, from, to, worker) on the workers for each chunk, the
  // positions [from, to) of a list of n, and take(chunk) here in order.
  using Part = std::function<void(std::size_t chunk, std::size_t from, std::size_t to, int worker)>;
  bool EachChunk(std::size_t n, std::size_t ahead, const Part& part, const Workers::Take& take);

  const DbImpl& db_;
  DxfSplit split_;
  const EntityText ents_;
  Out o_;
  // For the lists split into chunks: a formatter for each worker, a buffer
  // for each chunk that may be in hand, reused list after list, and the
  // workers (stopped first).
  std::vector<std::unique_ptr<ChunkOut>> chunkOuts_;
  std::vector<std::string> chunkTexts_;
  std::unique_ptr<Workers> workers_;
};

bool Writer::Splits(std::size_t n) {
  if (split_.workers <= 0 || n <= split_.chunk) return false;
  if (!workers_) {
    // No more workers than the longest list has chunks.
    std::size_t longest = 0;
    for (const BlockRec& b : db_.blocks.recs) longest = std::max(longest, b.ents.size());
    const std::size_t wanted = std::min(static_cast<std::size_t>(split_.workers), ChunksOf(longest));
    workers_ = std::make_unique<Workers>(static_cast<int>(wanted));
    const auto count = static_cast<std::size_t>(workers_->Count());
    if (count == 0) {
      // No thread could be started: this thread formats everything.
      workers_.reset();
      split_.workers = 0;
      return false;
    }
    for (std::size_t w = 0; w < count; ++w) chunkOuts_.push_back(std::make_unique<ChunkOut>());
    chunkTexts_.resize(2 * count);
  }
  return true;
}

bool Writer::EachChunk(std::size_t n, std::size_t ahead, const Part& part, const Workers::Take& take) {
  const std::size_t size = split_.chunk;
  return workers_->Run(
      ChunksOf(n), ahead, [&](std::size_t c, int worker) { part(c, c * size, std::min(n, c * size + size), worker); },
      take);
}

// The live entities of a block's entity list, in the list's order.
void Writer::EntityList(const BlockRec& b, bool paper) {
  const auto write = [&](Out& o, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const cad::Entity* e = db_.Ent(b.ents[i]);
      if (e && !e->erased) ents_.Write(o, *e, b.brHandle, paper);
    }
  };
  if (!Splits(b.ents.size())) return write(o_, 0, b.ents.size());
  const std::size_t ahead = chunkTexts_.size();
  EachChunk(
      b.ents.size(), ahead,
      [&](std::size_t c, std::size_t from, std::size_t to, int worker) {
        ChunkOut& chunk = *chunkOuts_[static_cast<std::size_t>(worker)];
        chunk.text = &chunkTexts_[c % ahead];
        chunk.text->clear();
        write(chunk.out, from, to);
        chunk.out.Finish();
      },
      [&](std::size_t c) {
        o_.Bytes(chunkTexts_[c % ahead]);
        return o_.ok();
      });
}

ExtentsBox Writer::Extents() {
  const std::size_t n = db_.blocks.recs[db_.modelBlock].ents.size();
  if (!Splits(n)) return ModelExtents(db_);
  std::vector<ExtentsBox> boxes(ChunksOf(n));
  ExtentsBox box;
  EachChunk(
      n, boxes.size(),
      [&](std::size_t c, std::size_t from, std::size_t to, int) { boxes[c] = ModelExtents(db_, from, to); },
      [&](std::size_t c) {
        Include(box, boxes[c]);
        return true;
      });
  return box;
}

bool Writer::Run() {
  Header();
  o_.Raw(0, "SECTION");
  o_.Raw(2, "CLASSES");
  o_.Raw(0, "ENDSEC");
  Tables();
  Blocks();
  Entities();
  Objects();
  o_.Raw(0, "EOF");
  return o_.Finish();
}

void Writer::Header() {
  auto var = [&](const char* name) { o_.Raw(9, name); };
  const auto& v = db_.vars;
  o_.Raw(0, "SECTION");
  o_.Raw(2, "HEADER");
  var("$ACADVER"), o_.Raw(1, "AC1015");
  var("$ACADMAINTVER"), o_.Int(70, 6);
  var("$DWGCODEPAGE"), o_.Raw(3, "ANSI_949");
  var("$INSBASE"), o_.Point(10, {});
  // The extents let another program open the drawing zoomed to its parts;
  // the limits cover them too. An empty drawing has the customary inverted
  // extents and an A3 sheet as its limits.
  const ExtentsBox box = Extents();
  var("$EXTMIN"), o_.Point(10, box.empty ? Vec3{1e20, 1e20, 1e20} : box.lo);
  var("$EXTMAX"), o_.Point(10, box.empty ? Vec3{-1e20, -1e20, -1e20} : box.hi);
  var("$LIMMIN"), o_.Point(10, box.empty ? Vec3{} : box.lo, false);
  var("$LIMMAX"), o_.Point(10, box.empty ? Vec3{420.0, 297.0, 0.0} : box.hi, false);
  var("$ORTHOMODE"), o_.Int(70, v.at(L"ORTHOMODE").i);
  var("$DRAGMODE"), o_.Int(70, v.at(L"DRAGMODE").i);
  var("$TEXTSTYLE"), o_.Str(7, v.at(L"TEXTSTYLE").s);
  var("$CLAYER"), o_.Str(8, db_.layers.recs[db_.CurrentLayer()].name);
  var("$CELTYPE"), o_.Raw(6, "ByLayer");
  var("$CECOLOR"), o_.Int(62, 256);
  var("$DIMSTYLE"), o_.Raw(2, "Standard");
  var("$DIMCEN"), o_.Num(40, v.at(L"DIMCEN").r);
  var("$LUNITS"), o_.Int(70, v.at(L"LUNITS").i);
  var("$LUPREC"), o_.Int(70, v.at(L"LUPREC").i);
  var("$AUNITS"), o_.Int(70, v.at(L"AUNITS").i);
  var("$AUPREC"), o_.Int(70, v.at(L"AUPREC").i);
  var("$UCSORG"), o_.Point(10, v.at(L"UCSORG").p);
  var("$UCSXDIR"), o_.Point(10, v.at(L"UCSXDIR").p);
  var("$UCSYDIR"), o_.Point(10, v.at(L"UCSYDIR").p);
  var("$MEASUREMENT"), o_.Int(70, 1);
  var("$INSUNITS"), o_.Int(70, 4);
  var("$HANDSEED"), o_.Hex(5, db_.nextHandle);
  o_.Raw(0, "ENDSEC");
}

void Writer::TableStart(const wchar_t* name, Handle h, int count) {
  o_.Raw(0, "TABLE");
  o_.Str(2, name);
  o_.Hex(5, h);
  o_.Raw(330, "0");
  o_.Raw(100, "AcDbSymbolTable");
  o_.Int(70, count);
}

void Writer::RecordStart(const char* type, Handle h, Handle owner, const char* subclass, int handleCode) {
  o_.Raw(0, type);
  o_.Hex(handleCode, h);
  o_.Hex(330, owner);
  o_.Raw(100, "AcDbSymbolTableRecord");
  o_.Raw(100, subclass);
}

template <class T>
int LiveCount(const std::vector<T>& v) {
  int n = 0;
  for (const auto& r : v) n += r.erased ? 0 : 1;
  return n;
}

void Writer::Tables() {
  o_.Raw(0, "SECTION");
  o_.Raw(2, "TABLES");

  TableStart(L"VPORT", db_.hVportTable, 1);
  RecordStart("VPORT", db_.hVportActive, db_.hVportTable, "AcDbViewportTableRecord");
  {
    const auto& v = db_.vars;
    double size = v.at(L"VIEWSIZE").r;
    Vec3 ctr = v.at(L"VIEWCTR").p;
    o_.Raw(2, "*Active");
    o_.Int(70, 0);
    o_.Point(10, {}, false);
    o_.Point(11, {1.0, 1.0, 0.0}, false);
    o_.Point(12, ctr, false);
    o_.Point(13, {}, false);
    o_.Point(14, {10.0, 10.0, 0.0}, false);
    o_.Point(15, {10.0, 10.0, 0.0}, false);
    o_.Point(16, v.at(L"VIEWDIR").p);
    o_.Point(17, {});
    o_.Num(40, size);
    o_.Num(41, 1.6);
    o_.Num(42, 50.0);
    o_.Num(43, 0.0);
    o_.Num(44, 0.0);
    o_.Num(50, 0.0);
    o_.Num(51, 0.0);
    o_.Int(71, 0);
    o_.Int(72, 1000);
    o_.Int(73, 1);
    o_.Int(74, 3);
    o_.Int(75, 0);
    o_.Int(76, 0);
    o_.Int(77, 0);
    o_.Int(78, 0);
  }
  TableEnd();

  TableStart(L"LTYPE", db_.hLtypeTable, LiveCount(db_.ltypes.recs));
  for (const auto& r : db_.ltypes.recs) {
    if (r.erased) continue;
    RecordStart("LTYPE", r.h, db_.hLtypeTable, "AcDbLinetypeTableRecord");
    o_.Str(2, r.name);
    o_.Int(70, 0);
    o_.Str(3, r.desc);
    o_.Int(72, 65);
    o_.Int(73, static_cast<long long>(r.dashes.size()));
    double total = 0.0;
    for (double d : r.dashes) total += std::fabs(d);
    o_.Num(40, total);
    for (double d : r.dashes) {
      o_.Num(49, d);
      o_.Int(74, 0);
    }
  }
  TableEnd();

  TableStart(L"LAYER", db_.hLayerTable, LiveCount(db_.layers.recs));
  for (const auto& r : db_.layers.recs) {
    if (r.erased) continue;
    RecordStart("LAYER", r.h, db_.hLayerTable, "AcDbLayerTableRecord");
    o_.Str(2, r.name);
    o_.Int(70, r.flags);
    o_.Int(62, r.color);
    o_.Str(6, db_.ltypes.recs[r.ltype].name);
    o_.Int(370, r.lineweight);
  }
  TableEnd();

  TableStart(L"STYLE", db_.hStyleTable, LiveCount(db_.styles.recs));
  for (const auto& r : db_.styles.recs) {
    if (r.erased) continue;
    RecordStart("STYLE", r.h, db_.hStyleTable, "AcDbTextStyleTableRecord");
    o_.Str(2, r.name);
    o_.Int(70, 0);
    o_.Num(40, r.height);
    o_.Num(41, r.width);
    o_.Num(50, r.oblique * kDeg);
    o_.Int(71, 0);
    o_.Num(42, r.lastHeight);
    o_.Str(3, r.font);
    o_.Str(4, r.bigfont);
  }
  TableEnd();

  TableStart(L"VIEW", db_.hViewTable, 0);
  TableEnd();
  TableStart(L"UCS", db_.hUcsTable, 0);
  TableEnd();

  TableStart(L"APPID", db_.hAppidTable, LiveCount(db_.appids.recs));
  for (const auto& r : db_.appids.recs) {
    if (r.erased) continue;
    RecordStart("APPID", r.h, db_.hAppidTable, "AcDbRegAppTableRecord");
    o_.Str(2, r.name);
    o_.Int(70, 0);
  }
  TableEnd();

  TableStart(L"DIMSTYLE", db_.hDimstyleTable, LiveCount(db_.dimstyles.recs));
  o_.Raw(100, "AcDbDimStyleTable");
  o_.Int(71, 0);
  for (const auto& r : db_.dimstyles.recs) {
    if (r.erased) continue;
    RecordStart("DIMSTYLE", r.h, db_.hDimstyleTable, "AcDbDimStyleTableRecord", 105);
    o_.Str(2, r.name);
    o_.Int(70, 0);
    o_.Num(141, db_.vars.at(L"DIMCEN").r);
    o_.Hex(340, db_.styles.recs[0].h);
  }
  TableEnd();

  TableStart(L"BLOCK_RECORD", db_.hBlockTable, LiveCount(db_.blocks.recs));
  for (const auto& r : db_.blocks.recs) {
    if (r.erased) continue;
    RecordStart("BLOCK_RECORD", r.brHandle, db_.hBlockTable, "AcDbBlockTableRecord");
    o_.Str(2, r.name);
    o_.Hex(340, r.layoutHandle);
  }
  TableEnd();

  o_.Raw(0, "ENDSEC");
}

void Writer::Blocks() {
  o_.Raw(0, "SECTION");
  o_.Raw(2, "BLOCKS");
  for (std::size_t i = 0; i < db_.blocks.recs.size(); ++i) {
    const BlockRec& b = db_.blocks.recs[i];
    if (b.erased) continue;
    const bool layout = static_cast<int>(i) == db_.modelBlock || static_cast<int>(i) == db_.paperBlock;
    const bool paper = static_cast<int>(i) == db_.paperBlock;
    bool hasAttdefs = false;
    if (!layout)
      for (Handle h : b.ents) {
        const cad::Entity* e = db_.Ent(h);
        hasAttdefs |= e && !e->erased && e->type == EType::Attdef;
      }
    o_.Raw(0, "BLOCK");
    o_.Hex(5, b.beginHandle);
    o_.Hex(330, b.brHandle);
    o_.Raw(100, "AcDbEntity");
    if (paper) o_.Int(67, 1);
    o_.Raw(8, "0");
    o_.Raw(100, "AcDbBlockBegin");
    o_.Str(2, b.name);
    o_.Int(70, (b.flags & ~2) | (hasAttdefs ? 2 : 0));
    o_.Point(10, b.base);
    o_.Str(3, b.name);
    o_.Raw(1, "");
    if (!layout) EntityList(b, false);
    o_.Raw(0, "ENDBLK");
    o_.Hex(5, b.endHandle);
    o_.Hex(330, b.brHandle);
    o_.Raw(100, "AcDbEntity");
    if (paper) o_.Int(67, 1);
    o_.Raw(8, "0");
    o_.Raw(100, "AcDbBlockEnd");
  }
  o_.Raw(0, "ENDSEC");
}

void Writer::Entities() {
  o_.Raw(0, "SECTION");
  o_.Raw(2, "ENTITIES");
  for (int blk : {db_.modelBlock, db_.paperBlock}) EntityList(db_.blocks.recs[blk], blk == db_.paperBlock);
  o_.Raw(0, "ENDSEC");
}

void Writer::Layout(Handle h, const wchar_t* name, int tab, Handle br) {
  o_.Raw(0, "LAYOUT");
  o_.Hex(5, h);
  o_.Raw(102, "{ACAD_REACTORS");
  o_.Hex(330, db_.hLayoutDict);
  o_.Raw(102, "}");
  o_.Hex(330, db_.hLayoutDict);
  o_.Raw(100, "AcDbPlotSettings");
  o_.Raw(1, "");
  o_.Raw(2, "none_device");
  o_.Raw(4, "");
  o_.Raw(6, "");
  for (int c = 40; c <= 49; ++c) o_.Num(c, 0.0);
  o_.Num(140, 0.0);
  o_.Num(141, 0.0);
  o_.Num(142, 1.0);
  o_.Num(143, 1.0);
  o_.Int(70, 688);
  o_.Int(72, 1);
  o_.Int(73, 0);
  o_.Int(74, 5);
  o_.Raw(7, "");
  o_.Int(75, 16);
  o_.Num(147, 1.0);
  o_.Num(148, 0.0);
  o_.Num(149, 0.0);
  o_.Raw(100, "AcDbLayout");
  o_.Str(1, name);
  o_.Int(70, 1);
  o_.Int(71, tab);
  o_.Point(10, {}, false);
  o_.Point(11, {420.0, 297.0, 0.0}, false);
  o_.Point(12, {});
  o_.Point(14, {});
  o_.Point(15, {});
  o_.Num(146, 0.0);
  o_.Point(13, {});
  o_.Point(16, {1.0, 0.0, 0.0});
  o_.Point(17, {0.0, 1.0, 0.0});
  o_.Int(76, 0);
  o_.Hex(330, br);
}

void Writer::Objects() {
  o_.Raw(0, "SECTION");
  o_.Raw(2, "OBJECTS");
  o_.Raw(0, "DICTIONARY");
  o_.Hex(5, db_.hRootDict);
  o_.Raw(330, "0");
  o_.Raw(100, "AcDbDictionary");
  o_.Int(281, 1);
  o_.Raw(3, "ACAD_GROUP");
  o_.Hex(350, db_.hGroupDict);
  o_.Raw(3, "ACAD_LAYOUT");
  o_.Hex(350, db_.hLayoutDict);

  o_.Raw(0, "DICTIONARY");
  o_.Hex(5, db_.hGroupDict);
  o_.Raw(102, "{ACAD_REACTORS");
  o_.Hex(330, db_.hRootDict);
  o_.Raw(102, "}");
  o_.Hex(330, db_.hRootDict);
  o_.Raw(100, "AcDbDictionary");
  o_.Int(281, 1);
  for (const auto& g : db_.groups) {
    if (!Written(db_, g)) continue;
    o_.Str(3, g.name);
    o_.Hex(350, g.h);
  }

  const BlockRec& model = db_.blocks.recs[db_.modelBlock];
  const BlockRec& paper = db_.blocks.recs[db_.paperBlock];
  o_.Raw(0, "DICTIONARY");
  o_.Hex(5, db_.hLayoutDict);
  o_.Raw(102, "{ACAD_REACTORS");
  o_.Hex(330, db_.hRootDict);
  o_.Raw(102, "}");
  o_.Hex(330, db_.hRootDict);
  o_.Raw(100, "AcDbDictionary");
  o_.Int(281, 1);
  o_.Raw(3, "Layout1");
  o_.Hex(350, paper.layoutHandle);
  o_.Raw(3, "Model");
  o_.Hex(350, model.layoutHandle);

  for (const auto& g : db_.groups) {
    if (!Written(db_, g)) continue;
    o_.Raw(0, "GROUP");
    o_.Hex(5, g.h);
    o_.Raw(102, "{ACAD_REACTORS");
    o_.Hex(330, db_.hGroupDict);
    o_.Raw(102, "}");
    o_.Hex(330, db_.hGroupDict);
    o_.Raw(100, "AcDbGroup");
    o_.Str(300, g.desc);
    o_.Int(70, g.anonymous ? 1 : 0);
    o_.Int(71, g.selectable ? 1 : 0);
    for (Handle m : g.members) {
      const cad::Entity* e = db_.Ent(m);
      if (e && !e->erased) o_.Hex(340, m);
    }
  }
  Layout(model.layoutHandle, L"Model", 0, model.brHandle);
  Layout(paper.layoutHandle, L"Layout1", 1, paper.brHandle);
  o_.Raw(0, "ENDSEC");
}

}  // namespace

DxfSplit DxfSplit::Default() {
  // The calling thread writes what the workers format: one processor is
  // left to it.
  static const int workers = [] {
    const unsigned cpus = std::thread::hardware_concurrency();
    return static_cast<int>(std::min(cpus > 1 ? cpus - 1 : 0u, 8u));
  }();
  DxfSplit split;
  split.workers = workers;
  return split;
}

bool WriteDxf(const DbImpl& db, const DxfSplit& split, const DxfSink& sink) { return Writer(db, split, sink).Run(); }

ExtentsBox DxfExtents(const DbImpl& db, const DxfSplit& split) {
  return Writer(db, split, [](std::string_view) { return true; }).Extents();
}

std::string DxfText(const AcDbDatabase& db) {
  std::string text;
  WriteDxf(db.impl(), DxfSplit::Default(), [&text](std::string_view part) {
    text.append(part);
    return true;
  });
  return text;
}

namespace {
constexpr off_t kWriteBackBytes = off_t{1} << 20;
}  // namespace

bool SaveDxf(const AcDbDatabase& db, const std::string& hostPath, std::string* error) {
  // The text goes to the file as it is formatted, and the disk writes of
  // each few megabytes start at once, so the flush at the end has little
  // left to wait for.
  return win::SaveFileWhole(
      hostPath,
      [&db](int fd, const std::string&) {
        off_t written = 0, started = 0;
        return WriteDxf(db.impl(), DxfSplit::Default(), [fd, &written, &started](std::string_view part) {
          if (!win::WriteAllBytes(fd, part)) return false;
          written += static_cast<off_t>(part.size());
          if (written - started >= kWriteBackBytes) {
            ::sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);
            started = written;
          }
          return true;
        });
      },
      error);
}

}  // namespace cad
