#include "drawex_internal.h"

#include "cad/acdb.h"
#include "engine/drawex.h"
#include "engine/script.h"
#include "win/codepage.h"

namespace drawex {

GroupList::~GroupList() {
  if (head_) acutRelRb(head_);
}

void GroupList::Append(resbuf* node) {
  if (!node) {
    complete_ = false;
    return;
  }
  while (node->rbnext) {  // a builder call may give more than one node
    if (!tail_) {
      head_ = tail_ = node;
    } else {
      tail_->rbnext = node;
      tail_ = node;
    }
    node = node->rbnext;
    tail_->rbnext = nullptr;
  }
  if (!tail_) {
    head_ = tail_ = node;
  } else {
    tail_->rbnext = node;
    tail_ = node;
  }
}

GroupList& GroupList::Str(int code, const std::wstring& text) { return Str(code, text.c_str()); }

GroupList& GroupList::Str(int code, const wchar_t* text) {
  // Group 0 would end the builder's argument list: it goes as RTDXF0.
  Append(acutBuildList(code == 0 ? RTDXF0 : code, text, 0));
  return *this;
}

// Value nodes are made directly; only text goes through the list builder.
GroupList& GroupList::Real(int code, double value) {
  resbuf* node = acutNewRb(code);
  if (node) node->resval.rreal = value;
  Append(node);
  return *this;
}

GroupList& GroupList::Point(int code, const ads_point p) {
  resbuf* node = acutNewRb(code);
  if (node) ads_point_set(p, node->resval.rpoint);
  Append(node);
  return *this;
}

GroupList& GroupList::Short(int code, int value) {
  resbuf* node = acutNewRb(code);
  if (node) node->resval.rint = static_cast<short>(value);
  Append(node);
  return *this;
}

GroupList& GroupList::Long(int code, std::int32_t value) {
  resbuf* node = acutNewRb(code);
  if (node) node->resval.rlong = value;
  Append(node);
  return *this;
}

GroupList& GroupList::XdataMarker() {
  Append(acutNewRb(-3));
  return *this;
}

GroupList& GroupList::Layer(const wchar_t* name) {
  if (name && *name) Str(8, name);
  return *this;
}

int MakeEntity(const GroupList& list, const wchar_t* type) {
  // Past the draw's budget the script is stopped; nothing more is made.
  if (!DrawEntityBudget::Take()) return RTERROR;
  const int rc = list.Complete() ? acdbEntMake(list.Head()) : RTERROR;
  if (rc != RTNORM) acutPrintf(L"\nDrawEx: the drawing refused a %s entity [%d]", type, rc);
  return rc;
}

void PrintWithText(const wchar_t* format, const std::wstring& text) {
  acutPrintf(format, text.c_str());
}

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

LayerKept::~LayerKept() { draw_.SetCurrentLayer(name_); }

GroupList& CommandPoint(GroupList& list, const ads_point ucs) { return list.Point(RT3DPOINT, ucs); }

std::wstring ScriptText(const char* bytes) {
  if (!bytes) return std::wstring();
  return win::Cp949ToWide(bytes);
}

}  // namespace drawex
