// Helpers shared by the drawing primitives: entity group lists and the
// host's answer to them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/ads.h"

class LuaDrawEx;

namespace drawex {

// A DXF group list (or a list of command answers) built node by node. The
// nodes and the texts they point to belong to the builder: a list is read
// by the host call it is handed to and goes with the builder, so nothing is
// allocated for a list of ordinary length.
class GroupList {
 public:
  GroupList() = default;
  GroupList(const GroupList&) = delete;
  GroupList& operator=(const GroupList&) = delete;

  GroupList& Str(int code, const std::wstring& text);
  // The same for fixed texts (type and subclass names).
  GroupList& Str(int code, const wchar_t* text);
  GroupList& Real(int code, double value);
  GroupList& Point(int code, const ads_point p);
  GroupList& Short(int code, int value);
  GroupList& Long(int code, std::int32_t value);
  // The extended-data marker (-3).
  GroupList& XdataMarker();
  // Group 8 only when the name is not empty (else the current layer applies).
  GroupList& Layer(const wchar_t* name);

  // False when a node could not be made; such a list is never handed on.
  bool Complete() const { return complete_; }
  const resbuf* Head() const { return head_; }

 private:
  // A new node at the end of the list; null when no room could be made.
  resbuf* Add(int code);
  // A copy of the text that lives as long as the list; null when no room.
  wchar_t* Keep(const wchar_t* text);

  static constexpr std::size_t kNodes = 24;
  static constexpr std::size_t kText = 192;
  resbuf nodes_[kNodes];
  std::size_t nodesUsed_ = 0;
  wchar_t text_[kText];
  std::size_t textUsed_ = 0;
  // Longer lists and texts: blocks of their own, which never move.
  std::vector<std::unique_ptr<resbuf[]>> moreNodes_;
  std::size_t moreUsed_ = 0;
  std::vector<std::unique_ptr<wchar_t[]>> moreText_;
  resbuf* head_ = nullptr;
  resbuf* tail_ = nullptr;
  bool complete_ = true;
};

// Hands the list to acdbEntMake. On refusal prints which entity the drawing
// refused and answers the host's code; RTNORM on success.
int MakeEntity(const GroupList& list, const wchar_t* type);

// RTNORM when every code is RTNORM, else the first failure (for primitives
// that make several entities).
inline int Combine(int sofar, int next) { return sofar != RTNORM ? sofar : next; }

// Prints a fixed message with one wide text argument; the text is never
// used as a format.
void PrintWithText(const wchar_t* format, const std::wstring& text);

// Code page 949 bytes from a script, as wide text (an absent text is empty).
std::wstring ScriptText(const char* bytes);

// CMDECHO is 0 while this lives and goes back to its value when it goes,
// on every way out (commands sent to the host run quietly).
class CommandEchoOff {
 public:
  CommandEchoOff();
  CommandEchoOff(const CommandEchoOff&) = delete;
  CommandEchoOff& operator=(const CommandEchoOff&) = delete;
  ~CommandEchoOff();

 private:
  bool have_ = false;
  short kept_ = 0;
};

// The name of the current layer (CLAYER), or "0" when the host gives none.
std::wstring CurrentLayerName();

// Keeps the current layer's name and makes that layer current again when
// it goes, on every way out.
class LayerKept {
 public:
  explicit LayerKept(LuaDrawEx& draw) : draw_(draw), name_(CurrentLayerName()) {}
  LayerKept(const LayerKept&) = delete;
  LayerKept& operator=(const LayerKept&) = delete;
  ~LayerKept();

 private:
  LuaDrawEx& draw_;
  std::wstring name_;
};

// A point list as a command reads it: x, y and z in the current UCS
// (RT3DPOINT, so a point off the UCS plane keeps its height).
GroupList& CommandPoint(GroupList& list, const ads_point ucs);

}  // namespace drawex
