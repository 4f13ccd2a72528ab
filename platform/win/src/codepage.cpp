#include "win/codepage.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <vector>

namespace win {

bool NextUtf8(std::string_view s, std::size_t& i, char32_t* c) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) {
    *c = lead;
    ++i;
    return true;
  }
  int extra = 0;
  char32_t cp = 0, min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return false;
  }
  std::size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
      i = j;
      return false;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
  }
  i = j;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  *c = cp;
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

// One pair of iconv descriptors per thread, opened on first use. iconv keeps
// shift state per descriptor, so each conversion starts with a reset.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole input. Answers false on an invalid, incomplete or
  // unrepresentable sequence; `out` then holds what converted before it.
  // Input is consumed in whole characters only, so a double-byte character
  // is never split.
  bool Run(const char* in, size_t inLen, std::vector<char>& out) {
    out.clear();
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLen;
    std::vector<char> buf(inLen * 4 + 16);
    size_t used = 0;
    while (true) {
      char* dst = buf.data() + used;
      size_t dstLeft = buf.size() - used;
      size_t r = iconv(cd_, srcLeft ? &src : nullptr, srcLeft ? &srcLeft : nullptr, &dst, &dstLeft);
      used = buf.size() - dstLeft;
      if (r != static_cast<size_t>(-1)) {
        if (srcLeft == 0) break;
        continue;
      }
      if (errno == E2BIG) {
        buf.resize(buf.size() * 2);
        continue;
      }
      buf.resize(used);
      out.swap(buf);
      return false;
    }
    buf.resize(used);
    out.swap(buf);
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& FromCp949() {
  thread_local Converter c("WCHAR_T", "CP949");
  return c;
}
Converter& ToCp949() {
  thread_local Converter c("CP949", "WCHAR_T");
  return c;
}

std::wstring WideFromBytes(const std::vector<char>& raw) {
  std::wstring w(raw.size() / sizeof(wchar_t), L'\0');
  if (!w.empty()) std::memcpy(w.data(), raw.data(), w.size() * sizeof(wchar_t));
  return w;
}

// UTF-8 decoding. Malformed sequences become U+FFFD and clear *ok.
std::wstring DecodeUtf8(std::string_view s, bool* ok) {
  std::wstring out;
  out.reserve(s.size());
  bool good = true;
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    if (NextUtf8(s, i, &cp)) {
      out.push_back(static_cast<wchar_t>(cp));
    } else {
      out.push_back(0xFFFD);
      good = false;
    }
  }
  if (ok) *ok = good;
  return out;
}

// UTF-8 encoding. Values that are no Unicode scalar become U+FFFD and clear *ok.
std::string EncodeUtf8(std::wstring_view w, bool* ok) {
  std::string out;
  out.reserve(w.size());
  bool good = true;
  for (wchar_t wc : w) {
    char32_t cp = static_cast<char32_t>(wc);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      cp = 0xFFFD;
      good = false;
    }
    AppendUtf8(out, cp);
  }
  if (ok) *ok = good;
  return out;
}

bool IsCp949(UINT codePage) { return codePage == CP_ACP || codePage == CP_949; }

// Converts one input span for the Windows-style entry points; false when
// the code page is unknown or the input holds an invalid sequence.
bool MultiToWide(UINT codePage, std::string_view in, std::wstring& out) {
  bool ok = false;
  if (IsCp949(codePage)) {
    out = Cp949ToWide(in, &ok);
  } else if (codePage == CP_UTF8) {
    out = DecodeUtf8(in, &ok);
  }
  return ok;
}

bool WideToMulti(UINT codePage, std::wstring_view in, std::string& out) {
  bool ok = false;
  if (IsCp949(codePage)) {
    out = WideToCp949(in, &ok);
  } else if (codePage == CP_UTF8) {
    out = EncodeUtf8(in, &ok);
  }
  return ok;
}

}  // namespace

std::wstring Cp949ToWide(std::string_view bytes, bool* ok) {
  // Code page 949 is ASCII below 0x80: such text widens byte by byte, with
  // no converter run (table labels, names and most texts are ASCII).
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    if (ok) *ok = true;
    return std::wstring(bytes.begin(), bytes.end());
  }
  std::vector<char> raw;
  bool good = FromCp949().Run(bytes.data(), bytes.size(), raw);
  if (ok) *ok = good;
  return WideFromBytes(raw);
}

std::string WideToCp949(std::wstring_view text, bool* ok) {
  std::vector<char> raw;
  bool good = ToCp949().Run(reinterpret_cast<const char*>(text.data()),
                            text.size() * sizeof(wchar_t), raw);
  if (ok) *ok = good;
  return std::string(raw.begin(), raw.end());
}

bool WideToCp949(std::wstring_view text, char* dst, size_t dstSize) {
  bool ok = false;
  std::string bytes = WideToCp949(text, &ok);
  if (!ok || dst == nullptr || bytes.size() + 1 > dstSize) return false;
  std::memcpy(dst, bytes.data(), bytes.size());
  dst[bytes.size()] = '\0';
  return true;
}

bool Cp949ToWide(std::string_view bytes, wchar_t* dst, size_t dstSize) {
  bool ok = false;
  std::wstring text = Cp949ToWide(bytes, &ok);
  if (!ok || dst == nullptr || text.size() + 1 > dstSize) return false;
  std::wmemcpy(dst, text.data(), text.size());
  dst[text.size()] = L'\0';
  return true;
}

std::string WideToCp949Lossy(std::wstring_view text) {
  bool ok = true;
  std::string out = WideToCp949(text, &ok);
  if (ok) return out;
  out.clear();
  for (wchar_t c : text) {
    bool one = true;
    std::string b = WideToCp949(std::wstring_view(&c, 1), &one);
    out += one ? b : std::string("?");
  }
  return out;
}

std::wstring Utf8ToWide(std::string_view bytes, bool* ok) { return DecodeUtf8(bytes, ok); }
std::string WideToUtf8(std::wstring_view text, bool* ok) { return EncodeUtf8(text, ok); }

std::string Utf8ToCp949(std::string_view bytes, bool* ok) {
  bool decoded = false, encoded = false;
  std::string out = WideToCp949(DecodeUtf8(bytes, &decoded), &encoded);
  if (ok) *ok = decoded && encoded;
  return out;
}

}  // namespace win

// Both entry points convert the whole input first and copy only when the
// result fits, so a too-small buffer never receives half a character.
// Invalid input fails (0) in every code page, as with MB_ERR_INVALID_CHARS;
// a character code page 949 cannot hold fails as well instead of becoming
// a default character.
namespace {
// The Windows size contract shared by both directions.
template <class In, class Out, class Convert>
int ConvertWithSizeContract(const In* src, int srcLen, typename Out::value_type* dst, int dstLen,
                            Convert convert) {
  if (src == nullptr || srcLen == 0 || srcLen < -1 || dstLen < 0) return 0;
  if (dstLen > 0 && dst == nullptr) return 0;
  size_t n = srcLen == -1 ? std::char_traits<In>::length(src) + 1 : static_cast<size_t>(srcLen);
  Out out;
  if (!convert(std::basic_string_view<In>(src, n), out)) return 0;
  if (out.size() > static_cast<size_t>(INT32_MAX)) return 0;
  if (dstLen == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(dstLen)) return 0;
  std::copy(out.begin(), out.end(), dst);
  return static_cast<int>(out.size());
}
}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, const char* src, int srcLen, wchar_t* dst,
                        int dstLen) {
  return ConvertWithSizeContract<char, std::wstring>(
      src, srcLen, dst, dstLen,
      [codePage](std::string_view in, std::wstring& out) { return win::MultiToWide(codePage, in, out); });
}

int WideCharToMultiByte(UINT codePage, DWORD, const wchar_t* src, int srcLen, char* dst,
                        int dstLen, const char*, BOOL* usedDefault) {
  if (usedDefault) *usedDefault = FALSE;
  return ConvertWithSizeContract<wchar_t, std::string>(
      src, srcLen, dst, dstLen,
      [codePage](std::wstring_view in, std::string& out) { return win::WideToMulti(codePage, in, out); });
}
