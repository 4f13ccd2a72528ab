#include "registry_format.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "win/codepage.h"

namespace win::reg {

namespace {

constexpr const char* kHeaderLine = "REGISTRY 1";

bool IsUnicodeScalar(std::uint32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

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
    line += "hex(" + std::to_string(v.type) + "):" + HexBytes(v.bytes);
  }
  return line;
}

void WriteKey(const Node& n, const std::string& path, bool isRoot, std::string& out) {
  if (!isRoot || !n.values.empty()) {
    out += '[' + path + "]\n";
    for (const auto& v : n.values) out += ValueLine(v) + '\n';
  }
  for (const auto& c : n.children) WriteKey(*c, path + '\\' + KeyComponent(c->name), false, out);
}

// Strict reader of the file text: any fault rejects the whole file.
class Parser {
 public:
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
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (first) {
        first = false;
        if (line != kHeaderLine) return Fail(error, "the first line is not \"" + std::string(kHeaderLine) + "\"");
        continue;
      }
      if (line.empty() || line.front() == ';') continue;
      bool ok = line.front() == '[' ? Section(line) : ValueEntry(line);
      if (!ok) return Fail(error, fault_);
    }
    if (first) return Fail(error, "the file is empty");
    return true;
  }

 private:
  bool Fail(std::string* error, const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo_) + ": " + why;
    return false;
  }
  bool Fault(const std::string& why) {
    fault_ = why;
    return false;
  }

  // One UTF-8 character at s[i]; false on a malformed sequence.
  static bool NextUtf8(std::string_view s, std::size_t& i, std::uint32_t& c) {
    char32_t cp = 0;
    if (!win::NextUtf8(s, i, &cp)) return false;
    c = cp;
    return true;
  }

  // "{hex}" at s[i] (after the escape character).
  static bool HexEscape(std::string_view s, std::size_t& i, std::uint32_t& c) {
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
      } else if (!NextUtf8(s, i, c)) {
        return Fault("text that is not UTF-8");
      }
      out += static_cast<wchar_t>(c);
    }
    return Fault("a quoted text without its closing quote");
  }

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
      } else if (!NextUtf8(body, i, c)) {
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
    if (type.size() > 13 && type.substr(type.size() - 13) == "-unterminated") {
      unterminated = true;
      type.remove_suffix(13);
    }
    if (type == "sz" || type == "expand_sz" || type == "multi_sz") {
      v.type = type == "sz" ? REG_SZ : type == "expand_sz" ? REG_EXPAND_SZ : REG_MULTI_SZ;
      std::size_t k = 0;
      if (!Quoted(data, k, v.text)) return false;
      if (k != data.size()) return Fault("text after the closing quote");
      if (!unterminated) v.text += L'\0';
    } else if (unterminated) {
      return Fault("an unknown value type");
    } else if (type == "dword") {
      if (data.size() != 10 || data.substr(0, 2) != "0x") return Fault("a dword that is not 0x and 8 hex digits");
      std::vector<std::uint8_t> be;
      std::string spaced;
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
      if (t > 0xFFFFFFFFu || IsStringType(static_cast<DWORD>(t))) return Fault("a malformed hex(N) type");
      v.type = static_cast<DWORD>(t);
      if (!HexList(data, v.bytes)) return Fault("malformed bytes");
    } else {
      return Fault("an unknown value type");
    }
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

}  // namespace

std::string FormatRegistry(const std::shared_ptr<Node> (&roots)[kRootCount]) {
  std::string out = std::string(kHeaderLine) + "\n";
  for (int i = 0; i < kRootCount; ++i) {
    std::string rootPath = KeyComponent(kRootNames[i]);
    WriteKey(*roots[i], rootPath, true, out);
  }
  return out;
}

bool ParseRegistry(const std::string& text, std::shared_ptr<Node> (&roots)[kRootCount], std::string* error) {
  return Parser(text, roots).Run(error);
}

}  // namespace win::reg
