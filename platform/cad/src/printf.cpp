// Windows-style wide formatting and the command line.
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "cad/ads.h"
#include "db_model.h"
#include "win/codepage.h"
#include "win/sinks.h"

namespace cad {

namespace {
// Right-justifies with fill unless left is set, and left justification pads with spaces. A body
// longer than width is never cut.
void Pad(std::wstring& out, const std::wstring& body, int width, bool left, wchar_t fill = L' ') {
  int n = static_cast<int>(body.size());
  if (width > n && !left) out.append(width - n, fill);
  out += body;
  if (width > n && left) out.append(width - n, L' ');
}
}  // namespace

// Walks the format, copying plain text and reading flags, width, precision and length. Numbers are
// formatted by re-encoding the spec for narrow snprintf. Characters, strings and %p are formatted
// here so the wide-format rules apply. Working on a va_copy leaves the caller's list where it was.
std::wstring FormatV(const ACHAR* fmt, va_list args) {
  std::wstring out;
  if (!fmt) return out;
  va_list ap;
  va_copy(ap, args);
  for (const ACHAR* p = fmt; *p; ++p) {
    if (*p != L'%') {
      out += *p;
      continue;
    }
    const ACHAR* start = p;
    ++p;
    if (*p == L'%') {
      out += L'%';
      continue;
    }
    std::string flags;
    while (*p && std::wcschr(L"-+ #0", *p)) flags += static_cast<char>(*p++);
    int width = -1;
    if (*p == L'*') {
      width = va_arg(ap, int);
      // A negative * width means left-justify with the absolute value, as in C.
      if (width < 0) flags += '-', width = -width;
      ++p;
    } else if (*p >= L'0' && *p <= L'9') {
      width = 0;
      while (*p >= L'0' && *p <= L'9') width = width * 10 + (*p++ - L'0');
    }
    int prec = -1;
    if (*p == L'.') {
      ++p;
      prec = 0;
      if (*p == L'*') {
        // A negative * precision stays below zero, so the prec >= 0 checks below ignore it.
        prec = va_arg(ap, int);
        ++p;
      } else {
        while (*p >= L'0' && *p <= L'9') prec = prec * 10 + (*p++ - L'0');
      }
    }
    // Length prefixes.
    enum { None, H, L, LL, Big } len = None;
    if (*p == L'h') {
      len = H, ++p;
      // hh is treated the same as h.
      if (*p == L'h') ++p;
    } else if (*p == L'l') {
      len = L, ++p;
      if (*p == L'l') len = LL, ++p;
    } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
      len = LL, p += 3;
    } else if (*p == L'I' || *p == L'z' || *p == L'j' || *p == L't') {
      len = LL, ++p;
    } else if (*p == L'L') {
      len = Big, ++p;
    }
    const bool left = flags.find('-') != std::string::npos;
    const ACHAR conv = *p;
    // A format that ends inside a spec copies that spec out as written and stops.
    if (!conv) {
      out.append(start, p);
      break;
    }
    char buf[512];
    std::string nf(1, '%');
    nf += flags;
    if (width >= 0) nf += std::to_string(width);
    if (prec >= 0) {
      nf += '.';
      nf += std::to_string(prec);
    }
    switch (conv) {
      case L'd':
      case L'i': {
        // Every signed integer is widened to long long and printed with %lld, so one narrow spec
        // serves every size. With h the value is first cut to short: %hd with 70000 prints 4464.
        long long v = len == LL ? va_arg(ap, long long) : len == L ? va_arg(ap, long) : va_arg(ap, int);
        if (len == H) v = static_cast<short>(v);
        std::snprintf(buf, sizeof buf, (nf + "lld").c_str(), v);
        out += win::Utf8ToWide(buf);
        break;
      }
      case L'u':
      case L'x':
      case L'X':
      case L'o': {
        unsigned long long v = len == LL  ? va_arg(ap, unsigned long long)
                               : len == L ? va_arg(ap, unsigned long)
                                          : va_arg(ap, unsigned int);
        if (len == H) v = static_cast<unsigned short>(v);
        // Unsigned values are widened the same way, and the conversion letter is kept so x, X and
        // o still apply.
        std::snprintf(buf, sizeof buf, (nf + "ll" + static_cast<char>(conv)).c_str(), v);
        out += win::Utf8ToWide(buf);
        break;
      }
      case L'f':
      case L'F':
      case L'e':
      case L'E':
      case L'g':
      case L'G':
      case L'a':
      case L'A': {
        // With L the long double is narrowed to double before printing.
        double v = len == Big ? static_cast<double>(va_arg(ap, long double)) : va_arg(ap, double);
        std::snprintf(buf, sizeof buf, (nf + static_cast<char>(conv)).c_str(), v);
        out += win::Utf8ToWide(buf);
        break;
      }
      case L'p': {
        void* v = va_arg(ap, void*);
        // %p ignores flags and precision; only width applies, through Pad.
        std::snprintf(buf, sizeof buf, "%p", v);
        Pad(out, win::Utf8ToWide(buf), width, left);
        break;
      }
      case L'c':
      case L'C': {
        // %c is a wide character in a wide format, %C (or %hc) a byte.
        int v = va_arg(ap, int);
        std::wstring body;
        // %c and %lc take a wide character. %C and %hc take a byte converted from code page 949.
        if ((conv == L'c' && len != H) || len == L) {
          body.assign(1, static_cast<wchar_t>(v));
        } else {
          char ch = static_cast<char>(v);
          body = win::Cp949ToWide(std::string_view(&ch, 1));
        }
        Pad(out, body, width, left);
        break;
      }
      case L's':
      case L'S': {
        // %s is a wide string in a wide format, %S (or %hs) a code page 949
        // byte string; %ls is always wide.
        bool wide = (conv == L's' && len != H) || len == L;
        std::wstring body;
        if (wide) {
          const wchar_t* s = va_arg(ap, const wchar_t*);
          body = s ? s : L"(null)";
        } else {
          const char* s = va_arg(ap, const char*);
          body = s ? win::Cp949ToWide(s) : L"(null)";
        }
        // Precision cuts the string to that many wide characters before padding.
        if (prec >= 0 && static_cast<int>(body.size()) > prec) body.resize(prec);
        Pad(out, body, width, left);
        break;
      }
      default:
        // Unknown conversion: keep the text as written.
        out.append(start, p + 1);
        break;
    }
  }
  va_end(ap);
  return out;
}

std::wstring Format(const ACHAR* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::wstring s = FormatV(format, ap);
  va_end(ap);
  return s;
}

void Print(const std::wstring& text) { win::CommandLineWrite(text); }

}  // namespace cad

int acutPrintf(const ACHAR* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::wstring s = cad::FormatV(format, ap);
  va_end(ap);
  win::CommandLineWrite(s);
  // Returns the number of wide characters written.
  return static_cast<int>(s.size());
}

int acutSPrintf(ACHAR* buffer, std::size_t size, const ACHAR* format, ...) {
  if (!buffer || size == 0) return 0;
  va_list ap;
  va_start(ap, format);
  std::wstring s = cad::FormatV(format, ap);
  va_end(ap);
  // Output is cut to size-1 characters and always terminated. With size 4 and "hello", the buffer
  // gets "hel" and the call returns 3.
  if (s.size() >= size) s.resize(size - 1);
  std::wmemcpy(buffer, s.c_str(), s.size() + 1);
  return static_cast<int>(s.size());
}
