// The LAYER command (command-line form): Make, Set, New, ON, OFF, Color,
// Ltype.
#include <cstdlib>
#include <cwchar>

#include "cmd_internal.h"
#include "win/textcase.h"

namespace cad {


namespace {
using St = Prompter::St;

// Integers and whole reals must lie in 1..255 (3.0 passes, 3.5 fails). Text is first tried against
// the seven names, case ignored, then read as a base-10 number with nothing after it. The value
// may already be written into color when false is answered.
bool ColorOf(const CommandToken& t, int& color) {
  static constexpr std::wstring_view names[] = {L"red", L"yellow", L"green", L"cyan", L"blue", L"magenta", L"white"};
  if (t.kind == CommandToken::Kind::Integer) {
    color = t.integer;
    return color >= 1 && color <= 255;
  }
  if (t.kind == CommandToken::Kind::Real) {
    // A real counts only when it equals its own int conversion.
    if (t.real != static_cast<int>(t.real)) return false;
    color = static_cast<int>(t.real);
    return color >= 1 && color <= 255;
  }
  std::wstring s;
  if (!TextOf(t, s) || s.empty()) return false;
  for (std::size_t i = 0; i < std::size(names); ++i)
    if (win::EqualNoCase(s, names[i])) {
      // Names map by position: "red" at index 0 gives 1, and "blue" at index 4 gives 5.
      color = static_cast<int>(i) + 1;
      return true;
    }
  wchar_t* end = nullptr;
  long v = std::wcstol(s.c_str(), &end, 10);
  // end must reach the terminator, so "12a" is refused; a number outside 1..255 is refused too.
  if (!end || *end || v < 1 || v > 255) return false;
  color = static_cast<int>(v);
  return true;
}

// Asks for a list of existing layers (empty: the current layer). Answers
// the layer indexes, or stops the command (rc set).
bool AskLayers(Prompter& p, const std::wstring& prompt, std::vector<int>& out, int& rc) {
  DbImpl& db = p.db();
  for (;;) {
    CommandToken t;
    // The prompt lambda ends in the current layer's name as the default, and it is built only when
    // prompts are echoed.
    St st = p.Ask([&] { return prompt + L" <" + db.layers.recs[db.CurrentLayer()].name + L">: "; }, t);
    if (st != St::Ok) {
      rc = p.Stopped(st);
      return false;
    }
    std::wstring s;
    // A non-text answer, such as a point, is refused; interactive input asks again.
    if (!TextOf(t, s)) {
      if (p.Reject(L"Requires a layer name list.")) continue;
      rc = p.Failed();
      return false;
    }
    out.clear();
    // Empty text picks the current layer alone.
    if (s.empty()) {
      out.push_back(db.CurrentLayer());
      return true;
    }
    bool ok = true;
    for (const auto& name : SplitNames(s)) {
      // "*" adds every layer record not flagged erased. A layer also named in the list is then
      // added twice.
      if (name == L"*") {
        for (std::size_t i = 0; i < db.layers.recs.size(); ++i)
          if (!db.layers.recs[i].erased) out.push_back(static_cast<int>(i));
        continue;
      }
      int li = db.layers.Find(name);
      if (li < 0) {
        ok = false;
        // When Reject answers true, the break leaves ok false, so the outer loop asks again; out
        // is cleared at the next pass.
        if (p.Reject(L"Cannot find layer \"" + name + L"\".")) break;
        rc = p.Failed();
        return false;
      }
      out.push_back(li);
    }
    // out stays empty when the list splits into no names or when "*" finds no layer. That case
    // gets its own rejection below.
    if (ok && !out.empty()) return true;
    // When ok is false the rejection already happened and answered true, so the loop asks again
    // with no second message.
    if (ok && !p.Reject(L"Requires a layer name list.")) {
      rc = p.Failed();
      return false;
    }
  }
}

// The current layer is changed only through the CLAYER variable, given the layer's name as a
// string.
void MakeCurrent(DbImpl& db, int li) {
  SysVal v;
  v.type = RTSTR;
  v.s = db.layers.recs[li].name;
  db.SetVar(L"CLAYER", std::move(v));
}
}  // namespace

// After each option finishes, control returns to the option prompt. The command ends only on an
// empty answer, End or Cancel.
int CmdLayer(Prompter& p) {
  DbImpl& db = p.db();
  static constexpr std::wstring_view kOptions[] = {L"Make", L"Set", L"New", L"ON", L"OFF", L"Color", L"Ltype"};
  CommandToken t;
  for (;;) {
    St st = p.Ask(L"\nEnter an option [Make/Set/New/ON/OFF/Color/Ltype]: ", t);
    if (st == St::End) return RTNORM;  // nothing more asked of the command
    if (st == St::Cancel) return p.Stopped(st);
    if (IsEmpty(t)) return RTNORM;
    int opt = MatchKeyword(t, kOptions);
    if (opt < 0) {
      if (p.Reject(L"Invalid option keyword.")) continue;
      return p.Failed();
    }
    int rc = RTNORM;
    switch (opt) {
      // Make, Set and New share one prompt loop, and opt indexes the prompts array.
      case 0:    // Make
      case 1:    // Set
      case 2: {  // New
        static const wchar_t* prompts[] = {L"\nEnter name for new layer (becomes the current layer) <",
                                           L"\nEnter layer name to make current <",
                                           L"\nEnter name list for new layer(s): "};
        for (;;) {
          st = p.Ask(
              [&] {
                std::wstring prompt = prompts[opt];
                // Make and Set close the "<" with the current layer's name as the default; New
                // shows no default.
                if (opt != 2) prompt += db.layers.recs[db.CurrentLayer()].name + L">: ";
                return prompt;
              },
              t);
          if (st != St::Ok) return p.Stopped(st);
          std::wstring s;
          if (!TextOf(t, s)) {
            if (p.Reject(L"Requires a layer name.")) continue;
            return p.Failed();
          }
          // An empty answer changes nothing, and for New it creates no layer.
          if (s.empty()) break;  // keeps the current layer
          if (opt == 1) {
            int li = db.layers.Find(s);
            // Bit 1 of flags marks the layer as frozen, and a frozen layer cannot become current.
            if (li < 0 || (db.layers.recs[li].flags & 1)) {
              if (p.Reject(li < 0 ? L"Cannot find layer \"" + s + L"\"." : L"Cannot set a frozen layer current.")) continue;
              return p.Failed();
            }
            MakeCurrent(db, li);
            break;
          }
          // Make takes the whole answer as one name; New splits it into a list.
          std::vector<std::wstring> names = opt == 2 ? SplitNames(s) : std::vector<std::wstring>{s};
          bool ok = !names.empty();
          // Every name must be an existing layer or a valid new name; if any fails, none is
          // created.
          for (const auto& n : names) ok = ok && (db.layers.Find(n) >= 0 || IsValidSymbolName(n));
          if (!ok) {
            if (p.Reject(L"Invalid layer name.")) continue;
            return p.Failed();
          }
          int last = -1;
          // LayerFor answers the existing index or creates the layer. last ends as the index of
          // the final name, which for Make is its only name.
          for (const auto& n : names) last = db.LayerFor(n, true);
          if (opt == 0) {
            // Make thaws a frozen layer through ModifyLayer, so the change can be undone, before
            // making it current.
            if (db.layers.recs[last].flags & 1) db.ModifyLayer(last, [](LayerRec& r) { r.flags &= ~1; });
            MakeCurrent(db, last);
          }
          break;
        }
        break;
      }
      case 3:    // ON
      case 4: {  // OFF
        std::vector<int> layers;
        if (!AskLayers(p, opt == 3 ? L"\nEnter name list of layer(s) to turn on" : L"\nEnter name list of layer(s) to turn off",
                       layers, rc))
          return rc;
        for (int li : layers)
          db.ModifyLayer(li, [opt](LayerRec& r) { r.color = opt == 3 ? std::abs(r.color) : -std::abs(r.color); });
        break;
      }
      case 5: {  // Color
        int color = 0;
        for (;;) {
          st = p.Ask(L"\nEnter color name or number (1-255): ", t);
          if (st != St::Ok) return p.Stopped(st);
          if (ColorOf(t, color)) break;
          if (!p.Reject(L"Requires a color number from 1 to 255 or a standard color name.")) return p.Failed();
        }
        std::vector<int> layers;
        if (!AskLayers(p, L"\nEnter name list of layer(s) for color " + std::to_wstring(color), layers, rc)) return rc;
        for (int li : layers)
          db.ModifyLayer(li, [color](LayerRec& r) { r.color = r.color < 0 ? -color : color; });
        break;
      }
      case 6: {  // Ltype
        int lt = -1;
        for (;;) {
          st = p.Ask(L"\nEnter a loaded linetype name <Continuous>: ", t);
          if (st != St::Ok) return p.Stopped(st);
          std::wstring s;
          if (!TextOf(t, s)) {
            if (p.Reject(L"Requires a linetype name.")) continue;
            return p.Failed();
          }
          if (s.empty()) s = L"Continuous";
          lt = db.ltypes.Find(s);
          // A name missing from the table is loaded from a file; a negative index means not found.
          if (lt < 0) lt = LoadLinetypeFromFile(db, s);
          // Indexes 0 and 1 are ByBlock and ByLayer, which the database constructor adds first, so
          // only indexes above 1 are taken.
          if (lt >= 0 && lt > 1) break;  // ByBlock and ByLayer are not layer linetypes
          if (!p.Reject(L"Linetype \"" + s + L"\" not found.")) return p.Failed();
        }
        std::vector<int> layers;
        if (!AskLayers(p, L"\nEnter name list of layer(s) for linetype \"" + db.ltypes.recs[lt].name + L"\"", layers, rc))
          return rc;
        for (int li : layers) db.ModifyLayer(li, [lt](LayerRec& r) { r.ltype = lt; });
        break;
      }
    }
  }
}

}  // namespace cad
