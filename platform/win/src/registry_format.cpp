/*
 * Turns the registry trees into a line-based text and reads that text back into trees.
 * FormatRegistry writes the header line, then walks each root depth first, writing every key as a
 * bracketed path line followed by one line per value. Parser reads the text one line at a time
 * after the header. A key line sets current_, the key that later value lines fill, and given_
 * records which keys already had their own line. Every line that fails to parse is skipped and its
 * number recorded, so a few bad lines cost only their own content.
 */
#include "registry_format.h"

#include <cstdio>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "win/codepage.h"

namespace win::reg {

namespace {

constexpr const char* kHeaderLine = "REGISTRY 1";

// Lone surrogate code units and anything above 0x10FFFF fail this test, so the writers escape them
// in hex instead of passing them to AppendUtf8.
bool IsUnicodeScalar(std::uint32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Lowercase with no leading zeros, so 0x7F gives "7f"; the readers accept 1 to 8 digits of either
// case.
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
          win::AppendUtf8(out, c);
    }
  }
  out += '"';
  return out;
}

// '%' itself is escaped, so every '%' in a path starts a %{hex} escape that Section decodes.
std::string KeyComponent(std::wstring_view s) {
  std::string out;
  for (wchar_t wc : s) {
    auto c = static_cast<std::uint32_t>(wc);
    if (c < 0x20 || c == '%' || c == 0x7F || !IsUnicodeScalar(c))
      out += "%{" + Hex(c) + "}";
    else
      win::AppendUtf8(out, c);
  }
  return out;
}

// Two lowercase digits per byte separated by single spaces, e.g. {0x01, 0xAB} gives "01 ab" and no
// bytes give ""; HexList reads exactly this shape.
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

// The unnamed value is written "@" so that ValueEntry can reject "" as a name. A string value
// loses one trailing NUL, and "-unterminated" marks one that had none: L"ab\0" gives sz:"ab" and
// L"ab" gives sz-unterminated:"ab". ValueEntry adds the NUL back, so the stored text round-trips
// exactly.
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
    std::uint32_t d = static_cast<std::uint32_t>(v.bytes[0]) | (static_cast<std::uint32_t>(v.bytes[1]) << 8) |
                      (static_cast<std::uint32_t>(v.bytes[2]) << 16) | (static_cast<std::uint32_t>(v.bytes[3]) << 24);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", d);
    line += "dword:";
    line += buf;
  } else if (v.type == REG_BINARY) {
    line += "binary:" + HexBytes(v.bytes);
  } else {
    // The type number is written in decimal, matching the digit check in ValueEntry.
    line += "hex(" + std::to_string(v.type) + "):" + HexBytes(v.bytes);
  }
  return line;
}

// A root key gets a line only when it has values of its own, but every other key always gets one,
// so empty keys survive a round trip. Children follow their vector order.
void WriteKey(const Node& n, const std::string& path, bool isRoot, std::string& out) {
  if (!isRoot || !n.values.empty()) {
    out += '[' + path + "]\n";
    for (const auto& v : n.values) out += ValueLine(v) + '\n';
  }
  for (const auto& c : n.children) WriteKey(*c, path + '\\' + KeyComponent(c->name), false, out);
}

// Reader of the file text. The first line decides whether the text is a
// registry file at all; after it every line that can be read is, and each
// one that cannot is passed over on its own and noted.
class Parser {
 public:
  // Keeps references only, so the text and the kRootCount roots must outlive the parser.
  Parser(const std::string& text, std::shared_ptr<Node>* roots) : text_(text), roots_(roots) {}

  // Returns false only when the text is empty or its first line is not exactly the header; damaged
  // lines never make it fail.
  bool Run(std::vector<int>* damagedLines) {
    std::size_t pos = 0;
    bool first = true;
    while (pos < text_.size()) {
      std::size_t end = text_.find('\n', pos);
      if (end == std::string::npos) end = text_.size();
      std::string_view line(text_.data() + pos, end - pos);
      // Moving past the '\n' means a final newline adds no empty last line, because pos then
      // equals the size and the loop ends.
      pos = end + 1;
      ++lineNo_;
      // Tolerates CRLF line ends.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (first) {
        first = false;
        if (line != kHeaderLine) return false;
        continue;
      }
      if (line.empty() || line.front() == ';') continue;
      // A value line is refused without parsing when current_ is null, either before any key line
      // or after one that could not be read.
      bool ok = line.front() == '[' ? Section(line) : current_ && ValueEntry(line);
      if (!ok && damagedLines) damagedLines->push_back(lineNo_);
    }
    return !first;
  }

 private:
  // One UTF-8 character at s[i]; false on a malformed sequence.
  static bool NextUtf8(std::string_view s, std::size_t& i, std::uint32_t& c) {
    char32_t cp = 0;
    if (!win::NextUtf8(s, i, &cp)) return false;
    c = cp;
    return true;
  }

  // "{hex}" at s[i] (after the escape character).
  static bool HexEscape(std::string_view s, std::size_t& i, std::uint32_t& c) {
    // Accepts 1 to 8 hex digits, so the 64-bit sum cannot overflow: "{7f}" gives 0x7F and leaves i
    // just past '}'.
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

  // A quoted text starting at s[i]; i ends after the closing quote. False
  // for a malformed escape, text that is not UTF-8 or a missing quote.
  static bool Quoted(std::string_view s, std::size_t& i, std::wstring& out) {
    out.clear();
    if (i >= s.size() || s[i] != '"') return false;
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
            if (!HexEscape(s, i, c)) return false;
            break;
          default:
            return false;
        }
      } else if (!NextUtf8(s, i, c)) {
        return false;
      }
      out += static_cast<wchar_t>(c);
    }
    return false;
  }

  // A key line. A key whose parent keys have no line of their own (before
  // it, or at all, when that line is damaged) gets them as empty keys, so a
  // damaged key line loses that key's own values, never the keys below it.
  // A key given twice is a damaged line whose values still go to the key.
  // A key line that cannot be read leaves the values after it without a key.
  bool Section(std::string_view line) {
    current_ = nullptr;
    if (line.size() < 2 || line.back() != ']') return false;
    std::string_view body = line.substr(1, line.size() - 2);
    std::vector<std::wstring> parts;
    std::wstring part;
    std::size_t i = 0;
    while (i <= body.size()) {
      if (i == body.size() || body[i] == '\\') {
        // An empty component (from "[]", a leading, trailing or doubled backslash) or one longer
        // than kMaxKeyNameLength rejects the whole line.
        if (part.empty() || part.size() > kMaxKeyNameLength) return false;
        parts.push_back(part);
        part.clear();
        ++i;
        continue;
      }
      std::uint32_t c = 0;
      if (body[i] == '%') {
        ++i;
        if (!HexEscape(body, i, c)) return false;
      } else if (!NextUtf8(body, i, c)) {
        return false;
      }
      part += static_cast<wchar_t>(c);
    }
    int root = -1;
    // The first component must name a root, compared without regard to case.
    for (int r = 0; r < kRootCount; ++r)
      if (SameName(parts[0], kRootNames[r])) root = r;
    if (root < 0) return false;
    Node* node = roots_[root].get();
    for (std::size_t k = 1; k < parts.size(); ++k) {
      auto child = FindChild(*node, parts[k]);
      if (!child) {
        child = std::make_shared<Node>();
        child->name = parts[k];
        // Missing intermediate keys are created here in sorted position, which is how keys below a
        // damaged or absent parent line are kept.
        InsertChild(*node, child);
      }
      node = child.get();
    }
    current_ = node;
    // current_ stays set even for a repeated key, so its values still attach while the line itself
    // counts as damaged.
    return given_.insert(node).second;
  }

  // An empty string means no bytes. Otherwise exactly two hex digits per byte with single spaces
  // between them, so a trailing or doubled space fails.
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

  // A value line of the current key; a value given twice keeps the first.
  bool ValueEntry(std::string_view line) {
    Value v;
    std::size_t i = 0;
    if (line[0] == '@') {
      i = 1;
    } else if (!Quoted(line, i, v.name) || v.name.empty()) {
      return false;  // the unnamed value is written @, never ""
    }
    if (v.name.size() > kMaxValueNameLength) return false;
    if (i >= line.size() || line[i] != '=') return false;
    ++i;
    // The first ':' after '=' ends the type, since no type name contains one; the data may contain
    // more colons.
    std::size_t colon = line.find(':', i);
    if (colon == std::string_view::npos) return false;
    std::string_view type = line.substr(i, colon - i);
    std::string_view data = line.substr(colon + 1);
    bool unterminated = false;
    // The length test needs a name before the suffix, so "-unterminated" alone is an unknown type.
    if (type.size() > 13 && type.substr(type.size() - 13) == "-unterminated") {
      unterminated = true;
      type.remove_suffix(13);
    }
    if (type == "sz" || type == "expand_sz" || type == "multi_sz") {
      v.type = type == "sz" ? REG_SZ : type == "expand_sz" ? REG_EXPAND_SZ : REG_MULTI_SZ;
      std::size_t k = 0;
      if (!Quoted(data, k, v.text) || k != data.size()) return false;
      if (!unterminated) v.text += L'\0';
    } else if (unterminated) {
      return false;
    } else if (type == "dword") {
      // "0x12345678" becomes "12 34 56 78", which HexList reads as big-endian bytes, and the
      // reversal stores {0x78,0x56,0x34,0x12}, the order ValueLine reads.
      if (data.size() != 10 || data.substr(0, 2) != "0x") return false;
      std::vector<std::uint8_t> be;
      std::string spaced;
      for (std::size_t k = 2; k < 10; k += 2) {
        if (!spaced.empty()) spaced += ' ';
        spaced += data.substr(k, 2);
      }
      if (!HexList(spaced, be)) return false;
      v.type = REG_DWORD;
      v.bytes.assign(be.rbegin(), be.rend());
    } else if (type == "binary") {
      v.type = REG_BINARY;
      if (!HexList(data, v.bytes)) return false;
    } else if (type.size() > 5 && type.substr(0, 4) == "hex(" && type.back() == ')') {
      std::string_view num = type.substr(4, type.size() - 5);
      // At most ten decimal digits keeps stoull in range; the check below rejects anything over 32
      // bits.
      if (num.empty() || num.size() > 10 || num.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
      std::uint64_t t = std::stoull(std::string(num));
      if (t > 0xFFFFFFFFu || IsStringType(static_cast<DWORD>(t))) return false;
      v.type = static_cast<DWORD>(t);
      if (!HexList(data, v.bytes)) return false;
    } else {
      return false;
    }
    // Names are compared without regard to case, so a later "Foo" after "foo" is a damaged line
    // and the first value stays.
    if (FindValue(*current_, v.name)) return false;
    current_->values.push_back(std::move(v));
    return true;
  }

  const std::string& text_;
  std::shared_ptr<Node>* roots_;
  Node* current_ = nullptr;
  std::unordered_set<const Node*> given_;  // keys that had their line
  int lineNo_ = 0;
};

}  // namespace

// Roots are written in kRootNames order, each path starting from the root's escaped name.
std::string FormatRegistry(const std::shared_ptr<Node> (&roots)[kRootCount]) {
  std::string out = std::string(kHeaderLine) + "\n";
  for (int i = 0; i < kRootCount; ++i) {
    std::string rootPath = KeyComponent(kRootNames[i]);
    WriteKey(*roots[i], rootPath, true, out);
  }
  return out;
}

bool ParseRegistry(const std::string& text, std::shared_ptr<Node> (&roots)[kRootCount],
                   std::vector<int>* damagedLines) {
  return Parser(text, roots).Run(damagedLines);
}

}  // namespace win::reg
