/*
 * Builds resbuf chains for host calls and hands entity lists to acdbEntMake. It also holds guards
 * that put CMDECHO and the current layer back when they leave scope, and converts script bytes to
 * wide text. GroupList owns every node and text it links, so a chain stays valid only while its
 * builder lives. If any node or text cannot be stored, the list is marked incomplete, and
 * MakeEntity then answers RTERROR without calling the host.
 */
#include "drawex_internal.h"

#include <cwchar>
#include <new>
#include <string>

#include "cad/acdb.h"
#include "engine/drawex.h"
#include "engine/script.h"
#include "win/codepage.h"
#include "win/usertext.h"

namespace drawex {

namespace {
constexpr std::size_t kMoreNodes = 64;  // nodes per block past the first ones
}  // namespace

// The first 24 nodes come from the inline array, and later ones from 64-node heap blocks. A block
// is never reallocated, so rbnext pointers already set stay valid. For example, the 30th node is
// index 5 of the first block. If no block can be allocated, the list is marked incomplete and null
// is returned, and each caller then skips storing its value.
resbuf* GroupList::Add(int code) {
  resbuf* node = nullptr;
  if (nodesUsed_ < kNodes) {
    node = &nodes_[nodesUsed_++];
  } else {
    // A new block is needed when no block exists yet or the last one is full.
    if (moreNodes_.empty() || moreUsed_ == kMoreNodes) {
      std::unique_ptr<resbuf[]> block(new (std::nothrow) resbuf[kMoreNodes]);
      if (!block) {
        complete_ = false;
        return nullptr;
      }
      moreNodes_.push_back(std::move(block));
      moreUsed_ = 0;
    }
    node = &moreNodes_.back()[moreUsed_++];
  }
  *node = resbuf{};
  node->restype = static_cast<short>(code);
  if (tail_)
    tail_->rbnext = node;
  else
    head_ = node;
  tail_ = node;
  return node;
}

// n counts the terminator, so a 10-character text takes 11 slots. A text fits in the inline buffer
// when there is room left. Otherwise it gets a heap block of exactly its own size, and the inline
// buffer stays open for later short texts.
wchar_t* GroupList::Keep(const wchar_t* text) {
  const std::size_t n = std::wcslen(text) + 1;
  wchar_t* at = nullptr;
  // textUsed_ never exceeds kText, so the subtraction cannot wrap.
  if (n <= kText - textUsed_) {
    at = text_ + textUsed_;
    textUsed_ += n;
  } else {
    std::unique_ptr<wchar_t[]> block(new (std::nothrow) wchar_t[n]);
    if (!block) return nullptr;
    at = block.get();
    moreText_.push_back(std::move(block));
  }
  std::wmemcpy(at, text, n);
  return at;
}

GroupList& GroupList::Str(int code, const std::wstring& text) { return Str(code, text.c_str()); }

GroupList& GroupList::Str(int code, const wchar_t* text) {
  // Group 0 goes as RTDXF0, as the host reads a group list.
  wchar_t* kept = Keep(text ? text : L"");
  if (!kept) {
    complete_ = false;
    return *this;
  }
  // When the text could not be kept, no node is added at all.
  if (resbuf* node = Add(code == 0 ? RTDXF0 : code)) node->resval.rstring = kept;
  return *this;
}

GroupList& GroupList::Real(int code, double value) {
  if (resbuf* node = Add(code)) node->resval.rreal = value;
  return *this;
}

GroupList& GroupList::Point(int code, const ads_point p) {
  if (resbuf* node = Add(code)) ads_point_set(p, node->resval.rpoint);
  return *this;
}

GroupList& GroupList::Short(int code, int value) {
  if (resbuf* node = Add(code)) node->resval.rint = static_cast<short>(value);
  return *this;
}

GroupList& GroupList::Long(int code, std::int32_t value) {
  if (resbuf* node = Add(code)) node->resval.rlong = value;
  return *this;
}

GroupList& GroupList::XdataMarker() {
  Add(-3);
  return *this;
}

GroupList& GroupList::Layer(const wchar_t* name) {
  if (name && *name) Str(8, name);
  return *this;
}

// The budget is taken before completeness is checked, so an incomplete list still uses up one
// entity.
int MakeEntity(const GroupList& list, const wchar_t* type) {
  // Past the draw's budget the script is stopped; nothing more is made.
  if (!DrawEntityBudget::Take()) return RTERROR;
  const int rc = list.Complete() ? acdbEntMake(list.Head()) : RTERROR;
  if (rc != RTNORM)
    PrintWithText(L"\nDrawEx: %s", win::Text(win::UserText::kEntityRefused, {type, std::to_wstring(rc)}));
  return rc;
}

void PrintWithText(const wchar_t* format, const std::wstring& text) {
  acutPrintf(format, text.c_str());
}

// When CMDECHO cannot be read, kept_ is 0, and the destructor then sets CMDECHO to 0 as well.
CommandEchoOff::CommandEchoOff() {
  resbuf echo{};
  echo.restype = RTSHORT;
  have_ = acedGetVar(L"CMDECHO", &echo) == RTNORM && echo.restype == RTSHORT;
  kept_ = have_ ? echo.resval.rint : 0;
  resbuf off{};
  off.restype = RTSHORT;
  off.resval.rint = 0;
  acedSetVar(L"CMDECHO", &off);
}

CommandEchoOff::~CommandEchoOff() {
  resbuf restore{};
  restore.restype = RTSHORT;
  restore.resval.rint = kept_;
  acedSetVar(L"CMDECHO", &restore);
}

// The host allocates the returned string, so it is freed with acutDelString once copied. Both a
// failed read and an empty name give "0".
std::wstring CurrentLayerName() {
  std::wstring name = L"0";
  resbuf clayer{};
  if (acedGetVar(L"CLAYER", &clayer) == RTNORM && clayer.restype == RTSTR && clayer.resval.rstring) {
    name.assign(clayer.resval.rstring);
    acutDelString(clayer.resval.rstring);
  }
  if (name.empty()) name = L"0";
  return name;
}

// The name goes back through SetCurrentLayer, which runs -LAYER Set.
LayerKept::~LayerKept() { draw_.SetCurrentLayer(name_); }

GroupList& CommandPoint(GroupList& list, const ads_point ucs) { return list.Point(RT3DPOINT, ucs); }

std::wstring ScriptText(const char* bytes) {
  if (!bytes) return std::wstring();
  return win::Cp949ToWide(bytes);
}

}  // namespace drawex
