/*
 * Keeps a registry as an in-memory tree with four root keys, backed by a text file named
 * registry.txt in the machine root. Each entry point goes through KeyAccess, which takes the
 * single mutex, reloads the tree when the machine root has changed, and turns the handle into a
 * node and its access rights. Each change is applied to the tree, then the whole tree is
 * serialized and written out, and the change is undone if that write fails. The A functions
 * convert names and data between code page 949 and wide text and then share the wide code.
 */
#include "win/registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "win/codepage.h"
#include "win/path.h"
#include "win/textcase.h"
#include "win/whole_file.h"
#include "window_text.h"

namespace {

// Limits each path component, checked both in SplitPath and when the file is parsed.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;
constexpr const char* kFileName = "registry.txt";
constexpr const char* kHeaderLine = "REGISTRY 1";
// Asking for both views at once is refused, and these bits are stripped before access rights are
// stored in a handle.
constexpr REGSAM kViewFlags = KEY_WOW64_64KEY | KEY_WOW64_32KEY;

// Values of these types are stored as wide text, and all other types as raw bytes.
bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// --- names --------------------------------------------------------------------

using win::FoldChar;

// The folded name is the sort key for children, so InsertChild and the on-disk order agree with
// case-insensitive lookup.
std::wstring Fold(std::wstring_view s) {
  std::wstring out(s);
  for (auto& c : out) c = FoldChar(c);
  return out;
}

bool SameName(std::wstring_view a, std::wstring_view b) { return win::EqualNoCase(a, b); }

// --- the tree -----------------------------------------------------------------

struct Value {
  std::wstring name;
  DWORD type = REG_NONE;
  // Holds the characters exactly as stored, including a trailing zero when the writer supplied
  // one; ValueLine writes that zero as the absence of "-unterminated".
  std::wstring text;               // string types: the stored characters
  std::vector<std::uint8_t> bytes;  // other types
};

struct Node {
  std::wstring name;
  // Points to the parent that owns this node through its children; roots have none, which is how
  // DeleteKey recognizes them.
  Node* parent = nullptr;
  std::vector<std::shared_ptr<Node>> children;  // ordered by folded name
  std::vector<Value> values;                    // in the order first set
  // Set when the key is removed, so handles that still hold the node get ERROR_KEY_DELETED.
  bool deleted = false;
};

const wchar_t* const kRootNames[] = {L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE",
                                     L"HKEY_USERS"};
constexpr int kRootCount = 4;

// Root handles are the values 0x80000000 plus an index into kRootNames, so 0x80000001 is
// HKEY_CURRENT_USER; anything else is looked up in the handle table.
int RootIndex(HKEY key) {
  auto v = reinterpret_cast<std::uintptr_t>(key);
  if (v >= 0x80000000u && v < 0x80000000u + kRootCount) return static_cast<int>(v - 0x80000000u);
  return -1;
}

std::shared_ptr<Node> FindChild(const Node& n, std::wstring_view name) {
  for (const auto& c : n.children)
    if (SameName(c->name, name)) return c;
  return nullptr;
}

// Inserts before the first child whose folded name sorts higher, which keeps children sorted.
// Example: with "alpha" and "gamma", "beta" lands at index 1. The index is returned so that a
// failed write can erase exactly this entry.
std::size_t InsertChild(Node& n, std::shared_ptr<Node> child) {
  std::wstring key = Fold(child->name);
  auto it = std::find_if(n.children.begin(), n.children.end(),
                         [&](const std::shared_ptr<Node>& c) { return Fold(c->name) > key; });
  child->parent = &n;
  std::size_t index = static_cast<std::size_t>(it - n.children.begin());
  n.children.insert(it, std::move(child));
  return index;
}

// The pointer refers into the vector and is invalidated by any push_back or erase on the same
// node's values.
Value* FindValue(Node& n, std::wstring_view name) {
  for (auto& v : n.values)
    if (SameName(v.name, name)) return &v;
  return nullptr;
}

// Splits a sub-key path. Answers ERROR_SUCCESS, ERROR_BAD_PATHNAME (leading
// or doubled separators) or ERROR_INVALID_PARAMETER (a name too long).
LONG SplitPath(std::wstring_view path, std::vector<std::wstring>& parts) {
  parts.clear();
  if (path.empty()) return ERROR_SUCCESS;
  if (path.front() == L'\\') return ERROR_BAD_PATHNAME;
  if (path.back() == L'\\') path.remove_suffix(1);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    if (end == start) return ERROR_BAD_PATHNAME;
    if (end - start > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

// --- text of the file -------------------------------------------------------------

bool IsUnicodeScalar(std::uint32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Callers pass only Unicode scalars, so the four-byte form never sees a value above 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Lowercase digits without leading zeros, such as 0x1F giving "1f".
std::string Hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", v);
  return buf;
}

std::string QuoteText(std::wstring_view s) {
  std::string out = "\"";
  for (wchar_t wc : s) {
    auto c = static_cast<std::uint32_t>(wc);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F || !IsUnicodeScalar(c))
          out += "\\u{" + Hex(c) + "}";
        else
          AppendUtf8(out, c);
    }
  }
  out += '"';
  return out;
}

// Key names are written without quotes; '%' opens an escape and is therefore escaped itself, so
// '%' is written as "%{25}".
std::string KeyComponent(std::wstring_view s) {
  std::string out;
  for (wchar_t wc : s) {
    auto c = static_cast<std::uint32_t>(wc);
    if (c < 0x20 || c == '%' || c == 0x7F || !IsUnicodeScalar(c))
      out += "%{" + Hex(c) + "}";
    else
      AppendUtf8(out, c);
  }
  return out;
}

// Two lowercase hex digits per byte with single spaces between them, such as {0x0a,0xff} giving
// "0a ff"; no bytes give an empty string, which HexList accepts.
std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

// The unnamed value is written as "@". Example: REG_SZ text "hi" with its trailing zero gives
// =sz:"hi", and without the zero gives sz-unterminated. A REG_DWORD whose stored bytes are not
// exactly four falls through to the hex(N) form with its type number.
std::string ValueLine(const Value& v) {
  std::string line = v.name.empty() ? "@" : QuoteText(v.name);
  line += '=';
  if (IsStringType(v.type)) {
    const char* base = v.type == REG_SZ ? "sz" : v.type == REG_EXPAND_SZ ? "expand_sz" : "multi_sz";
    std::wstring_view text = v.text;
    bool terminated = !text.empty() && text.back() == L'\0';
    if (terminated) text.remove_suffix(1);
    line += base;
    if (!terminated) line += "-unterminated";
    line += ':' + QuoteText(text);
  } else if (v.type == REG_DWORD && v.bytes.size() == 4) {
    // The four bytes are read as little-endian, so {0x78,0x56,0x34,0x12} is written as 0x12345678.
    std::uint32_t d = static_cast<std::uint32_t>(v.bytes[0]) | (static_cast<std::uint32_t>(v.bytes[1]) << 8) |
                      (static_cast<std::uint32_t>(v.bytes[2]) << 16) | (static_cast<std::uint32_t>(v.bytes[3]) << 24);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", d);
    line += "dword:";
    line += buf;
  } else if (v.type == REG_BINARY) {
    line += "binary:" + HexBytes(v.bytes);
  } else {
    line += "hex(" + std::to_string(v.type) + "):" + HexBytes(v.bytes);
  }
  return line;
}

void WriteKey(const Node& n, const std::string& path, bool isRoot, std::string& out) {
  // A root gets a section line only when it has values, but its children are always visited.
  // Depth-first order puts each parent's section before its children's sections, which the parser
  // requires.
  if (!isRoot || !n.values.empty()) {
    out += '[' + path + "]\n";
    for (const auto& v : n.values) out += ValueLine(v) + '\n';
  }
  for (const auto& c : n.children) WriteKey(*c, path + '\\' + KeyComponent(c->name), false, out);
}

// Strict reader of the file text: any fault rejects the whole file.
class Parser {
 public:
  // Keeps only a reference to the text, so the parser must not outlive it; roots points to the
  // four fresh root nodes it fills in.
  Parser(const std::string& text, std::shared_ptr<Node>* roots) : text_(text), roots_(roots) {}

  bool Run(std::string* error) {
    std::size_t pos = 0;
    bool first = true;
    while (pos < text_.size()) {
      std::size_t end = text_.find('\n', pos);
      if (end == std::string::npos) end = text_.size();
      std::string_view line(text_.data() + pos, end - pos);
      pos = end + 1;
      ++lineNo_;
      // A carriage return at the end of a line is dropped, so files with CRLF line endings read
      // the same.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (first) {
        first = false;
        if (line != kHeaderLine) return Fail(error, "the first line is not \"" + std::string(kHeaderLine) + "\"");
        continue;
      }
      // Blank lines and lines that start with ';' are skipped anywhere after the header.
      if (line.empty() || line.front() == ';') continue;
      bool ok = line.front() == '[' ? Section(line) : ValueEntry(line);
      if (!ok) return Fail(error, fault_);
    }
    // Text without a single line, that is an empty file, never clears first and is rejected.
    if (first) return Fail(error, "the file is empty");
    return true;
  }

 private:
  // Fault records why a line failed; Run then passes that reason to Fail, which adds the line
  // number.
  bool Fail(std::string* error, const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo_) + ": " + why;
    return false;
  }
  bool Fault(const std::string& why) {
    fault_ = why;
    return false;
  }

  // Decodes one UTF-8 character at s[i]; false on a malformed sequence.
  static bool DecodeUtf8(std::string_view s, std::size_t& i, std::uint32_t& c) {
    auto b = static_cast<std::uint8_t>(s[i]);
    int extra = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size()) return false;
      auto cb = static_cast<std::uint8_t>(s[i + k]);
      if ((cb & 0xC0) != 0x80) return false;
      c = (c << 6) | (cb & 0x3F);
    }
    static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || !IsUnicodeScalar(c)) return false;
    i += static_cast<std::size_t>(extra) + 1;
    return true;
  }

  // "{hex}" at s[i] (after the escape character).
  static bool HexEscape(std::string_view s, std::size_t& i, std::uint32_t& c) {
    // Accepts one to eight hex digits and any value that fits in 32 bits, which lets the surrogate
    // escapes QuoteText writes be read back. Example: "{1f}" gives 0x1F and leaves i just past the
    // '}'.
    if (i >= s.size() || s[i] != '{') return false;
    std::size_t close = s.find('}', i);
    if (close == std::string_view::npos || close == i + 1 || close - i - 1 > 8) return false;
    std::uint64_t v = 0;
    for (std::size_t k = i + 1; k < close; ++k) {
      char ch = s[k];
      int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                                                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + static_cast<std::uint64_t>(d);
    }
    c = static_cast<std::uint32_t>(v);
    i = close + 1;
    return true;
  }

  // A quoted text starting at s[i]; i ends after the closing quote.
  bool Quoted(std::string_view s, std::size_t& i, std::wstring& out) {
    out.clear();
    if (i >= s.size() || s[i] != '"') return Fault("a quoted text was expected");
    ++i;
    while (i < s.size()) {
      char ch = s[i];
      if (ch == '"') {
        ++i;
        return true;
      }
      std::uint32_t c = 0;
      if (ch == '\\') {
        ++i;
        // A backslash at the very end leaves the loop and is reported as a missing closing quote.
        if (i >= s.size()) break;
        char e = s[i++];
        switch (e) {
          case '\\': c = '\\'; break;
          case '"': c = '"'; break;
          case 'n': c = '\n'; break;
          case 'r': c = '\r'; break;
          case 't': c = '\t'; break;
          case '0': c = 0; break;
          case 'u':
            if (!HexEscape(s, i, c)) return Fault("a malformed \\u{...} escape");
            break;
          default:
            return Fault(std::string("an unknown escape \\") + e);
        }
      } else if (!DecodeUtf8(s, i, c)) {
        return Fault("text that is not UTF-8");
      }
      out += static_cast<wchar_t>(c);
    }
    return Fault("a quoted text without its closing quote");
  }

  // Example: "[HKEY_CURRENT_USER\Software\App]" needs an earlier "[...\Software]" section, since
  // only the last part is created here. "[]" fails as an empty key name.
  bool Section(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') return Fault("a key line without its closing ']'");
    std::string_view body = line.substr(1, line.size() - 2);
    std::vector<std::wstring> parts;
    std::wstring part;
    std::size_t i = 0;
    while (i <= body.size()) {
      if (i == body.size() || body[i] == '\\') {
        if (part.empty()) return Fault("an empty key name");
        if (part.size() > kMaxKeyNameLength) return Fault("a key name longer than 255 characters");
        parts.push_back(part);
        part.clear();
        ++i;
        continue;
      }
      std::uint32_t c = 0;
      if (body[i] == '%') {
        ++i;
        if (!HexEscape(body, i, c)) return Fault("a malformed %{...} escape");
      } else if (!DecodeUtf8(body, i, c)) {
        return Fault("text that is not UTF-8");
      }
      part += static_cast<wchar_t>(c);
    }
    int root = -1;
    for (int r = 0; r < kRootCount; ++r)
      if (SameName(parts[0], kRootNames[r])) root = r;
    if (root < 0) return Fault("an unknown root key");
    Node* node = roots_[root].get();
    for (std::size_t k = 1; k + 1 < parts.size(); ++k) {
      auto child = FindChild(*node, parts[k]);
      if (!child) return Fault("a key whose parent key has no section before it");
      node = child.get();
    }
    if (parts.size() > 1) {
      if (FindChild(*node, parts.back())) return Fault("a key given twice");
      auto child = std::make_shared<Node>();
      child->name = parts.back();
      Node* raw = child.get();
      InsertChild(*node, std::move(child));
      node = raw;
    } else if (!node->values.empty()) {
      return Fault("a key given twice");
    }
    current_ = node;
    return true;
  }

  // Requires exactly "hh hh ...": pairs of hex digits with single spaces between them and no
  // trailing space; empty input gives no bytes.
  static bool HexList(std::string_view s, std::vector<std::uint8_t>& out) {
    out.clear();
    if (s.empty()) return true;
    std::size_t i = 0;
    for (;;) {
      if (i + 2 > s.size()) return false;
      int v = 0;
      for (int k = 0; k < 2; ++k) {
        char ch = s[i + static_cast<std::size_t>(k)];
        int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                                                      : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + d;
      }
      out.push_back(static_cast<std::uint8_t>(v));
      i += 2;
      if (i == s.size()) return true;
      if (s[i] != ' ') return false;
      ++i;
    }
  }

  bool ValueEntry(std::string_view line) {
    if (!current_) return Fault("a value before any key");
    Value v;
    std::size_t i = 0;
    // "@" names the unnamed value, so a quoted empty name is refused, leaving one spelling for
    // each value.
    if (line[0] == '@') {
      i = 1;
    } else if (!Quoted(line, i, v.name)) {
      return false;
    } else if (v.name.empty()) {
      return Fault("an empty quoted value name (the unnamed value is written @)");
    }
    if (v.name.size() > kMaxValueNameLength) return Fault("a value name that is too long");
    if (i >= line.size() || line[i] != '=') return Fault("'=' was expected after the value name");
    ++i;
    std::size_t colon = line.find(':', i);
    if (colon == std::string_view::npos) return Fault("a value without its type");
    std::string_view type = line.substr(i, colon - i);
    std::string_view data = line.substr(colon + 1);
    bool unterminated = false;
    // The size test is strictly greater, so a type of just "-unterminated" is not stripped and is
    // then refused as an unknown type.
    if (type.size() > 13 && type.substr(type.size() - 13) == "-unterminated") {
      unterminated = true;
      type.remove_suffix(13);
    }
    if (type == "sz" || type == "expand_sz" || type == "multi_sz") {
      v.type = type == "sz" ? REG_SZ : type == "expand_sz" ? REG_EXPAND_SZ : REG_MULTI_SZ;
      std::size_t k = 0;
      if (!Quoted(data, k, v.text)) return false;
      if (k != data.size()) return Fault("text after the closing quote");
      // Adds back the zero that ValueLine removed, so a round trip yields the same text.
      if (!unterminated) v.text += L'\0';
    } else if (unterminated) {
      return Fault("an unknown value type");
    } else if (type == "dword") {
      if (data.size() != 10 || data.substr(0, 2) != "0x") return Fault("a dword that is not 0x and 8 hex digits");
      std::vector<std::uint8_t> be;
      std::string spaced;
      // Example: "0x12345678" becomes "12 34 56 78", which is parsed as {12,34,56,78} and stored
      // reversed as little-endian {78,56,34,12}.
      for (std::size_t k = 2; k < 10; k += 2) {
        if (!spaced.empty()) spaced += ' ';
        spaced += data.substr(k, 2);
      }
      if (!HexList(spaced, be)) return Fault("a dword that is not 0x and 8 hex digits");
      v.type = REG_DWORD;
      v.bytes.assign(be.rbegin(), be.rend());
    } else if (type == "binary") {
      v.type = REG_BINARY;
      if (!HexList(data, v.bytes)) return Fault("malformed bytes");
    } else if (type.size() > 5 && type.substr(0, 4) == "hex(" && type.back() == ')') {
      std::string_view num = type.substr(4, type.size() - 5);
      if (num.empty() || num.size() > 10 || num.find_first_not_of("0123456789") != std::string_view::npos)
        return Fault("a malformed hex(N) type");
      std::uint64_t t = std::stoull(std::string(num));
      // N must fit in 32 bits and must not be a string type, since strings have their own sz
      // forms.
      if (t > 0xFFFFFFFFu || IsStringType(static_cast<DWORD>(t))) return Fault("a malformed hex(N) type");
      v.type = static_cast<DWORD>(t);
      if (!HexList(data, v.bytes)) return Fault("malformed bytes");
    } else {
      return Fault("an unknown value type");
    }
    // Value names are compared without regard to case, so "Foo" and "foo" in one key are
    // duplicates.
    if (FindValue(*current_, v.name)) return Fault("a value given twice in one key");
    current_->values.push_back(std::move(v));
    return true;
  }

  const std::string& text_;
  std::shared_ptr<Node>* roots_;
  Node* current_ = nullptr;
  int lineNo_ = 0;
  std::string fault_;
};

// --- the registry ---------------------------------------------------------------

struct Handle {
  // The shared owner keeps a deleted key's node alive for as long as a handle to it remains open.
  std::shared_ptr<Node> node;
  REGSAM access = 0;
};

struct Registry {
  std::mutex mutex;
  std::shared_ptr<Node> roots[kRootCount];
  std::unordered_map<std::uintptr_t, Handle> handles;
  // Advanced by 4 before each use, so the first handle is 0x1004; the counter only grows, so
  // handles are not reused and stay clear of the root values.
  std::uintptr_t nextHandle = 0x1000;
  bool loaded = false;
  // Empty when there is no machine root; the tree then exists only in memory, and each change
  // fails to persist.
  std::string path;  // the file the running registry belongs to
  std::string loadError;
  bool damaged = false;  // the file on disk could not be read: keep it aside
  // When set, it returns how many bytes a write may put out before failing; a negative answer lets
  // the write go through normally.
  std::function<long(const std::string&, std::string_view)> fault;
};

Registry& R() {
  static Registry r;
  return r;
}

// Example: root "/m" gives "/m/registry.txt".
std::string CurrentPath() {
  std::string root = win::MachineRoot();
  if (root.empty()) return {};
  if (root.back() != '/') root += '/';
  return root + kFileName;
}

void Load(Registry& r, const std::string& path) {
  // Each load starts with fresh roots and drops every open handle, even when the file cannot be
  // read.
  for (int i = 0; i < kRootCount; ++i) {
    r.roots[i] = std::make_shared<Node>();
    r.roots[i]->name = kRootNames[i];
  }
  r.handles.clear();
  r.loaded = true;
  r.path = path;
  r.loadError.clear();
  r.damaged = false;
  if (path.empty()) return;
  auto unusable = [&](const std::string& why) {
    r.loadError = "the registry file " + path + " " + why;
    r.damaged = true;
    std::fprintf(stderr, "%s; it will be kept aside at the first change\n", r.loadError.c_str());
  };
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) unusable(std::string("cannot be read (") + std::strerror(errno) + ")");
    // Only a missing file gives an empty registry without marking it damaged; any other stat
    // failure marks it damaged.
    return;  // no file yet: an empty registry
  }
  // A folder opens for reading and then reads as nothing.
  if (!S_ISREG(st.st_mode)) return unusable(S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return unusable(std::string("cannot be read (") + std::strerror(errno) + ")");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // Parsing fills separate roots, so a rejected file leaves the empty ones set above instead of a
  // half-read tree.
  std::shared_ptr<Node> parsed[kRootCount];
  for (int i = 0; i < kRootCount; ++i) {
    parsed[i] = std::make_shared<Node>();
    parsed[i]->name = kRootNames[i];
  }
  std::string why;
  // A stream read failure is checked before parsing, and it is reported as "a read error" when the
  // parser gave no reason.
  if (!in.bad() && Parser(text, parsed).Run(&why)) {
    for (int i = 0; i < kRootCount; ++i) r.roots[i] = parsed[i];
    return;
  }
  if (why.empty()) why = "a read error";
  r.loadError = "the registry file " + path + " is damaged (" + why + ")";
  r.damaged = true;
  std::fprintf(stderr, "%s; the registry starts empty and the file will be kept aside at the first change\n",
               r.loadError.c_str());
}

void Sync(Registry& r) {
  std::string path = CurrentPath();
  // Reloads when nothing is loaded yet or the machine root now points to another file, which also
  // invalidates all non-root handles.
  if (!r.loaded || path != r.path) Load(r, path);
}

std::string Serialize(const Registry& r) {
  // The header line comes first, then the four roots in the fixed kRootNames order.
  std::string out = std::string(kHeaderLine) + "\n";
  for (int i = 0; i < kRootCount; ++i) {
    std::string rootPath = KeyComponent(kRootNames[i]);
    WriteKey(*r.roots[i], rootPath, true, out);
  }
  return out;
}

// Writes the file whole or not at all; a test's fault hook may cut the
// write short.
bool WriteRegistryFile(Registry& r, const std::string& path, const std::string& bytes) {
  auto fill = [&](int fd, const std::string& temp) {
    if (r.fault) {
      const long allowed = r.fault(temp, bytes);
      if (allowed >= 0) {
        // Writes at most the allowed prefix, then reports the write as failed with EIO.
        const std::size_t cut = std::min(bytes.size(), static_cast<std::size_t>(allowed));
        win::WriteAllBytes(fd, std::string_view(bytes).substr(0, cut));
        errno = EIO;
        return false;
      }
    }
    return win::WriteAllBytes(fd, bytes);
  };
  return win::WriteFileWhole(path, fill, win::FileMode::Fixed(0644));
}

// Keeps a damaged registry file under a name of its own before it would be
// replaced.
bool SetDamagedFileAside(const std::string& path) {
  std::string aside;
  if (!win::SetFileAside(path, &aside)) return false;
  if (!aside.empty()) std::fprintf(stderr, "the damaged registry file is kept as %s\n", aside.c_str());
  return true;
}

bool Persist(Registry& r) {
  // Without a file path, each change reports a failure, so callers roll back and answer
  // ERROR_CANTWRITE.
  if (r.path.empty()) return false;
  // A damaged file is set aside once, before the first write replaces it; if that fails, nothing
  // is written and the flag stays set.
  if (r.damaged) {
    if (!SetDamagedFileAside(r.path)) return false;
    r.damaged = false;
  }
  return WriteRegistryFile(r, r.path, Serialize(r));
}

std::shared_ptr<Node> RootNode(Registry& r, HKEY key) {
  int i = RootIndex(key);
  return i >= 0 ? r.roots[i] : nullptr;
}

// The node a handle names, with its access rights.
LONG Resolve(Registry& r, HKEY key, std::shared_ptr<Node>& node, REGSAM& access) {
  // Root handles always resolve, with full access; a null key or an unknown number gives
  // ERROR_INVALID_HANDLE.
  if (auto root = RootNode(r, key)) {
    node = root;
    access = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  auto it = r.handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (!key || it == r.handles.end()) return ERROR_INVALID_HANDLE;
  if (it->second.node->deleted) return ERROR_KEY_DELETED;
  node = it->second.node;
  access = it->second.access;
  return ERROR_SUCCESS;
}

// One operation on the key a handle names: holds the lock for its length,
// with the running registry matching the current machine root.
struct KeyAccess {
  // The lock member is declared after r, so it is built after r is bound; Sync runs before Resolve
  // so that a reload, which clears handles, happens before the lookup.
  explicit KeyAccess(HKEY key) : r(R()), lock(r.mutex) {
    Sync(r);
    error = Resolve(r, key, node, access);
  }
  Registry& r;
  std::lock_guard<std::mutex> lock;
  std::shared_ptr<Node> node;
  REGSAM access = 0;
  LONG error = ERROR_SUCCESS;
};

HKEY NewHandle(Registry& r, std::shared_ptr<Node> node, REGSAM sam) {
  r.nextHandle += 4;
  // The view bits are dropped, and MAXIMUM_ALLOWED is widened to KEY_ALL_ACCESS before the rights
  // are stored.
  REGSAM access = sam & ~kViewFlags;
  if (access & MAXIMUM_ALLOWED) access = KEY_ALL_ACCESS;
  r.handles[r.nextHandle] = Handle{std::move(node), access};
  return reinterpret_cast<HKEY>(r.nextHandle);
}

// Code page 949 text with embedded zeros -> wide text, segment by segment.
bool NarrowToWide(std::string_view bytes, std::wstring& out) {
  // Each segment between zero bytes is converted on its own, and the zeros are kept. Example:
  // "ab\0" gives L"ab" plus L'\0', followed by an empty last segment.
  out.clear();
  std::size_t start = 0;
  for (;;) {
    std::size_t end = bytes.find('\0', start);
    std::string_view seg = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    bool ok = true;
    out += win::Cp949ToWide(seg, &ok);
    if (!ok) return false;
    if (end == std::string_view::npos) return true;
    out += L'\0';
    start = end + 1;
  }
}

// Wide text -> code page 949; a character the code page lacks becomes '?'.
std::string WideToNarrow(std::wstring_view text) {
  // Segments are converted lossily, so narrowing never fails; the zeros between segments are
  // copied through.
  std::string out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(L'\0', start);
    std::wstring_view seg = text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
    std::string conv = win::detail::WideToCp949Lossy(seg);
    out += conv;
    if (end == std::wstring_view::npos) return out;
    out += '\0';
    start = end + 1;
  }
}

// A name handed to an A function, as wide text.
bool NarrowName(LPCSTR name, std::wstring& out) {
  out.clear();
  // A null name becomes the empty name, meaning the unnamed value or the key itself.
  if (!name) return true;
  bool ok = true;
  out = win::Cp949ToWide(name, &ok);
  return ok;
}

// The bytes a query answers for a value.
std::vector<std::uint8_t> DataOf(const Value& v, bool wide) {
  // Non-string values return their bytes as stored. Wide text is returned as raw wchar_t bytes,
  // including any stored trailing zero, and narrow text is converted to code page 949.
  if (!IsStringType(v.type)) return v.bytes;
  if (wide) {
    std::vector<std::uint8_t> out(v.text.size() * sizeof(wchar_t));
    if (!out.empty()) std::memcpy(out.data(), v.text.data(), out.size());
    return out;
  }
  std::string narrow = WideToNarrow(v.text);
  return std::vector<std::uint8_t>(narrow.begin(), narrow.end());
}

LONG CopyData(const std::vector<std::uint8_t>& bytes, LPBYTE data, LPDWORD size) {
  // The size rules are these: data without size is invalid, size alone reports the needed bytes,
  // and a buffer that is too small answers ERROR_MORE_DATA with the needed count.
  if (data && !size) return ERROR_INVALID_PARAMETER;
  if (!size) return ERROR_SUCCESS;
  auto needed = static_cast<DWORD>(bytes.size());
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *size units (terminator included).
template <typename Ch>
LONG CopyName(const std::basic_string<Ch>& name, Ch* buffer, LPDWORD size) {
  if (!buffer || !size) return ERROR_INVALID_PARAMETER;
  // On entry *size counts the terminator, and on exit it does not. Example: "Run" fits in *size 4
  // and leaves *size at 3, while *size 3 answers ERROR_MORE_DATA and leaves *size unchanged.
  if (*size < name.size() + 1) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = Ch(0);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// --- operations on wide names (the A functions convert and come here) ----------

LONG OpenKey(HKEY key, const std::wstring& subKey, REGSAM sam, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // An empty sub-key gives a second handle to the same key; the walk is case-insensitive and stops
  // at the first missing part.
  if ((sam & kViewFlags) == kViewFlags) return ERROR_INVALID_PARAMETER;
  KeyAccess a(key);
  if (a.error) return a.error;
  std::vector<std::wstring> parts;
  if (LONG e = SplitPath(subKey, parts)) return e;
  for (const auto& p : parts) {
    a.node = FindChild(*a.node, p);
    if (!a.node) return ERROR_FILE_NOT_FOUND;
  }
  *result = NewHandle(a.r, a.node, sam);
  return ERROR_SUCCESS;
}

LONG CreateKey(HKEY key, const std::wstring& subKey, DWORD options, REGSAM sam, PHKEY result,
               LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Volatile keys are refused outright.
  if ((sam & kViewFlags) == kViewFlags || (options & REG_OPTION_VOLATILE)) return ERROR_INVALID_PARAMETER;
  KeyAccess a(key);
  if (a.error) return a.error;
  std::vector<std::wstring> parts;
  if (LONG e = SplitPath(subKey, parts)) return e;
  std::size_t k = 0;
  for (; k < parts.size(); ++k) {
    auto child = FindChild(*a.node, parts[k]);
    if (!child) break;
    a.node = child;
  }
  bool created = k < parts.size();
  if (created) {
    // Access is checked only when something will be created, so opening an existing key this way
    // does not need KEY_CREATE_SUB_KEY.
    if (!(a.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    Node* attachTo = a.node.get();
    // The new keys form a chain that is attached only at the end, so one erase at the recorded
    // index removes the whole chain if the write fails. Example: for "A\B\C" with A existing, C
    // goes under B, then B under A.
    std::shared_ptr<Node> firstNew;
    for (; k < parts.size(); ++k) {
      auto child = std::make_shared<Node>();
      child->name = parts[k];
      if (!firstNew) {
        firstNew = child;
      } else {
        InsertChild(*a.node, child);
      }
      a.node = child;
    }
    std::size_t at = InsertChild(*attachTo, firstNew);
    if (!Persist(a.r)) {
      attachTo->children.erase(attachTo->children.begin() + static_cast<std::ptrdiff_t>(at));
      return ERROR_CANTWRITE;
    }
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(a.r, a.node, sam);
  return ERROR_SUCCESS;
}

LONG SetValue(HKEY key, const std::wstring& name, DWORD type, const BYTE* data, DWORD size, bool wide) {
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  if (!data && size) return ERROR_INVALID_PARAMETER;
  Value v;
  v.name = name;
  v.type = type;
  // Data is converted before the lock is taken; wide data must be a whole number of wchar_t, and
  // narrow data must be valid code page 949.
  if (IsStringType(type)) {
    if (wide) {
      if (size % sizeof(wchar_t)) return ERROR_INVALID_PARAMETER;
      v.text.resize(size / sizeof(wchar_t));
      if (size) std::memcpy(v.text.data(), data, size);
    } else if (!NarrowToWide(std::string_view(reinterpret_cast<const char*>(data), size), v.text)) {
      return ERROR_INVALID_PARAMETER;
    }
  } else {
    v.bytes.assign(data, data + size);
  }
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // Replacing a value keeps its position in the list, and the saved copy is put back if the file
  // cannot be written.
  if (Value* old = FindValue(*a.node, name)) {
    Value saved = *old;
    v.name = old->name;  // the name keeps the case it was first given
    *old = std::move(v);
    if (!Persist(a.r)) {
      *FindValue(*a.node, name) = std::move(saved);
      return ERROR_CANTWRITE;
    }
  } else {
    a.node->values.push_back(std::move(v));
    if (!Persist(a.r)) {
      a.node->values.pop_back();
      return ERROR_CANTWRITE;
    }
  }
  return ERROR_SUCCESS;
}

LONG QueryValue(HKEY key, const std::wstring& name, LPDWORD type, LPBYTE data, LPDWORD size, bool wide) {
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const Value* v = FindValue(*a.node, name);
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  return CopyData(DataOf(*v, wide), data, size);
}

LONG DeleteValue(HKEY key, const std::wstring& name) {
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // The value is removed by name without regard to case; on a failed write it goes back at its old
  // index, so the order is kept.
  auto it = std::find_if(a.node->values.begin(), a.node->values.end(),
                         [&](const Value& v) { return SameName(v.name, name); });
  if (it == a.node->values.end()) return ERROR_FILE_NOT_FOUND;
  auto index = it - a.node->values.begin();
  Value saved = std::move(*it);
  a.node->values.erase(it);
  if (!Persist(a.r)) {
    a.node->values.insert(a.node->values.begin() + index, std::move(saved));
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

LONG DeleteKey(HKEY key, const std::wstring& subKey) {
  KeyAccess a(key);
  if (a.error) return a.error;
  std::vector<std::wstring> parts;
  if (LONG e = SplitPath(subKey, parts)) return e;
  for (const auto& p : parts) {
    a.node = FindChild(*a.node, p);
    if (!a.node) return ERROR_FILE_NOT_FOUND;
  }
  Node* parent = a.node->parent;
  // A key with sub-keys is refused, so only leaves are removed, and the node is marked deleted so
  // that other handles see ERROR_KEY_DELETED.
  if (!parent) return ERROR_ACCESS_DENIED;      // a root
  if (!a.node->children.empty()) return ERROR_ACCESS_DENIED;
  auto it = std::find(parent->children.begin(), parent->children.end(), a.node);
  auto index = it - parent->children.begin();
  parent->children.erase(it);
  a.node->deleted = true;
  if (!Persist(a.r)) {
    a.node->deleted = false;
    // On a failed write the deletion is undone, and the node returns to its old place among the
    // parent's children.
    parent->children.insert(parent->children.begin() + index, a.node);
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

// The sub-key or value at an index, as wide names.
LONG EnumKeyName(HKEY key, DWORD index, std::wstring& name) {
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  // Sub-keys are listed in folded-name order, which is also the order they have in the file.
  if (index >= a.node->children.size()) return ERROR_NO_MORE_ITEMS;
  name = a.node->children[index]->name;
  return ERROR_SUCCESS;
}

LONG EnumValueAt(HKEY key, DWORD index, Value& value) {
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (index >= a.node->values.size()) return ERROR_NO_MORE_ITEMS;
  // A copy is returned, so the caller fills its buffers after the lock has been released.
  value = a.node->values[index];
  return ERROR_SUCCESS;
}

// No classes or write times are kept, so both are always reported as zero.
void ClearClassAndTime(LPDWORD classSize, FILETIME* lastWrite) {
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
}

}  // namespace

// --- the Windows entry points ---------------------------------------------------

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM sam, PHKEY result) {
  // A null sub-key means the key itself.
  return OpenKey(key, subKey ? subKey : L"", sam, result);
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM sam, PHKEY result) {
  std::wstring w;
  if (!NarrowName(subKey, w)) {
    if (result) *result = nullptr;
    return ERROR_INVALID_PARAMETER;
  }
  return OpenKey(key, w, sam, result);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM sam,
                        const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  return CreateKey(key, subKey ? subKey : L"", options, sam, result, disposition);
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD options, REGSAM sam,
                        const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  std::wstring w;
  if (!NarrowName(subKey, w)) {
    if (result) *result = nullptr;
    return ERROR_INVALID_PARAMETER;
  }
  return CreateKey(key, w, options, sam, result, disposition);
}

LSTATUS RegCloseKey(HKEY key) {
  // Root handles are never in the table, so closing one always succeeds; closing does not reload
  // the tree.
  if (RootIndex(key) >= 0) return ERROR_SUCCESS;
  auto& r = R();
  std::lock_guard lock(r.mutex);
  return r.handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY key) {
  return KeyAccess(key).error;  // every change is on disk already
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return SetValue(key, valueName ? valueName : L"", type, data, size, true);
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  // The name is converted from code page 949, and the data is treated as narrow text when the type
  // is a string type.
  std::wstring w;
  if (!NarrowName(valueName, w)) return ERROR_INVALID_PARAMETER;
  return SetValue(key, w, type, data, size, false);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  return QueryValue(key, valueName ? valueName : L"", type, data, size, true);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  std::wstring w;
  if (!NarrowName(valueName, w)) return ERROR_INVALID_PARAMETER;
  return QueryValue(key, w, type, data, size, false);
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) { return DeleteValue(key, valueName ? valueName : L""); }

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName) {
  std::wstring w;
  if (!NarrowName(valueName, w)) return ERROR_INVALID_PARAMETER;
  return DeleteValue(key, w);
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  // A null sub-key is refused here, unlike the open and create calls, where it means the key
  // itself.
  if (!subKey) return ERROR_INVALID_PARAMETER;
  return DeleteKey(key, subKey);
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  std::wstring w;
  if (!subKey || !NarrowName(subKey, w)) return ERROR_INVALID_PARAMETER;
  return DeleteKey(key, w);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR keyClass,
                      LPDWORD classSize, FILETIME* lastWrite) {
  std::wstring n;
  if (LONG e = EnumKeyName(key, index, n)) return e;
  if (LONG e = CopyName(n, name, nameSize)) return e;
  // An empty class is written only when a non-zero class buffer size is given, and the size is
  // then reported as 0.
  if (keyClass && classSize && *classSize) keyClass[0] = L'\0';
  ClearClassAndTime(classSize, lastWrite);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                      LPDWORD classSize, FILETIME* lastWrite) {
  std::wstring n;
  if (LONG e = EnumKeyName(key, index, n)) return e;
  if (LONG e = CopyName(WideToNarrow(n), name, nameSize)) return e;
  if (keyClass && classSize && *classSize) keyClass[0] = '\0';
  ClearClassAndTime(classSize, lastWrite);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) {
  Value v;
  if (LONG e = EnumValueAt(key, index, v)) return e;
  if (LONG e = CopyName(v.name, valueName, valueNameSize)) return e;
  if (type) *type = v.type;
  return CopyData(DataOf(v, true), data, dataSize);
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) {
  Value v;
  if (LONG e = EnumValueAt(key, index, v)) return e;
  // The name and any string data are narrowed to code page 949, so the sizes count bytes of the
  // converted form.
  if (LONG e = CopyName(WideToNarrow(v.name), valueName, valueNameSize)) return e;
  if (type) *type = v.type;
  return CopyData(DataOf(v, false), data, dataSize);
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                         LPDWORD maxValueLen, LPDWORD securityDescriptorSize, FILETIME* lastWrite) {
  KeyAccess a(key);
  if (a.error) return a.error;
  // Name lengths count wide characters without the terminator, and the largest data size is
  // measured in wide bytes whichever caller asks.
  if (!(a.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (keyClass && classSize && *classSize) keyClass[0] = L'\0';
  ClearClassAndTime(classSize, lastWrite);
  if (subKeys) *subKeys = static_cast<DWORD>(a.node->children.size());
  if (values) *values = static_cast<DWORD>(a.node->values.size());
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  for (const auto& c : a.node->children) maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(c->name.size()));
  for (const auto& v : a.node->values) {
    maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
    maxData = std::max<DWORD>(maxData, static_cast<DWORD>(DataOf(v, true).size()));
  }
  if (maxSubKeyLen) *maxSubKeyLen = maxKey;
  if (maxClassLen) *maxClassLen = 0;
  if (maxValueNameLen) *maxValueNameLen = maxName;
  if (maxValueLen) *maxValueLen = maxData;
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  return ERROR_SUCCESS;
}

namespace win {

// Empty when no machine root is set.
std::string RegistryFilePath() { return CurrentPath(); }

// Reloads even when the root has not changed, which drops any changes made to the file from
// outside, along with every open handle.
void RegistryReload() {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  Load(r, CurrentPath());
}

std::string RegistryLoadError() {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  // Sync runs first so the error reported belongs to the current machine root's file.
  Sync(r);
  return r.loadError;
}

namespace testing {
// Installing an empty hook turns the fault off again.
void SetRegistryWriteFault(std::function<long(const std::string&, std::string_view)> hook) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  r.fault = std::move(hook);
}
}  // namespace testing

}  // namespace win
