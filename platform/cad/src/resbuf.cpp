// Result buffers: building, copying and releasing lists.
#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <malloc.h>

#include "cad/ads.h"
#include "db_model.h"

namespace cad {

namespace {

constexpr Item::Kind KindOfAnyCode(int code) {
  using K = Item::Kind;
  switch (code) {
    case RTREAL:
    case RTANG:
    case RTORINT:
      return K::Real;
    case RTPOINT:
    case RT3DPOINT:
      return K::Point;
    case RTSHORT:
      return K::Short;
    case RTLONG:
      return K::Long;
    case RTSTR:
    case RTDXF0:
      return K::Str;
    case RTENAME:
    case RTPICKS:
      return K::Name;
    case RTLB:
    case RTLE:
    case RTDOTE:
    case RTNIL:
    case RTT:
    case RTVOID:
    case RTNONE:
      return K::None;
    default:
      break;
  }
  if (code == -1 || code == -2) return K::Name;
  if (code == -3) return K::None;
  if (code == -4) return K::Str;
  if (code >= 0 && code <= 9) return K::Str;
  if (code >= 10 && code <= 18) return K::Point;
  if (code >= 38 && code <= 59) return K::Real;
  if (code >= 60 && code <= 79) return K::Short;
  if (code >= 90 && code <= 99) return K::Long;
  if (code >= 100 && code <= 105) return K::Str;
  if (code >= 110 && code <= 112) return K::Point;
  if (code >= 140 && code <= 149) return K::Real;
  if (code >= 170 && code <= 179) return K::Short;
  if (code >= 210 && code <= 219) return K::Point;
  if (code >= 270 && code <= 299) return K::Short;
  if (code >= 300 && code <= 309) return K::Str;
  if (code >= 320 && code <= 329) return K::Str;
  if (code >= 330 && code <= 369) return K::Name;
  if (code >= 370 && code <= 389) return K::Short;
  if (code >= 390 && code <= 399) return K::Str;
  if (code >= 400 && code <= 409) return K::Short;
  if (code >= 410 && code <= 419) return K::Str;
  if (code >= 420 && code <= 429) return K::Long;
  if (code >= 430 && code <= 439) return K::Str;
  if (code >= 440 && code <= 459) return K::Long;
  if (code >= 460 && code <= 469) return K::Real;
  if (code >= 470 && code <= 479) return K::Str;
  if (code == 999) return K::Str;
  if (code >= 1000 && code <= 1009 && code != 1004) return K::Str;
  if (code >= 1010 && code <= 1013) return K::Point;
  if (code >= 1040 && code <= 1042) return K::Real;
  if (code == 1070) return K::Short;
  if (code == 1071) return K::Long;
  return static_cast<K>(-1);
}

// Every list node asks for the kind of its code, so the group codes and the
// result type codes are answered from tables made at compile time.
template <int First, int Last>
struct KindTable {
  std::array<signed char, Last - First + 1> kinds{};
  constexpr KindTable() {
    for (int c = First; c <= Last; ++c) kinds[c - First] = static_cast<signed char>(KindOfAnyCode(c));
  }
  static constexpr bool Holds(int code) { return code >= First && code <= Last; }
  constexpr Item::Kind operator[](int code) const { return static_cast<Item::Kind>(kinds[code - First]); }
};
constexpr KindTable<-4, 1071> kGroupKinds;
constexpr KindTable<RTNONE, RTRESBUF> kTypeKinds;

}  // namespace

Item::Kind KindOfCode(int code) {
  if (kGroupKinds.Holds(code)) return kGroupKinds[code];
  if (kTypeKinds.Holds(code)) return kTypeKinds[code];
  return KindOfAnyCode(code);
}

namespace {
bool KnownKind(Item::Kind k) { return static_cast<int>(k) >= 0; }
}  // namespace

// Released nodes, and the blocks of short strings, are kept per thread for
// the next list: group lists (layer names, subclass markers) are built and
// released by the hundred on every redraw, and malloc/free are most of their
// cost. The pools are bounded; past that blocks go back to the system. Under
// AddressSanitizer blocks always go back, so a use after release is still
// caught.
#if defined(__SANITIZE_ADDRESS__)
#define QW_RESBUF_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QW_RESBUF_POOL 0
#endif
#endif
#ifndef QW_RESBUF_POOL
#define QW_RESBUF_POOL 1
#endif

namespace {

// Strings of up to this many characters (with the terminator) get a block
// of this size, which the string pool hands out again.
constexpr std::size_t kShortString = 32;
constexpr std::size_t kShortStringBytes = kShortString * sizeof(ACHAR);

#if QW_RESBUF_POOL
constexpr std::size_t kPooledNodes = 4096;
constexpr std::size_t kPooledStrings = 4096;

// Plain data, so it may still be used while the thread's other objects are
// destroyed; Drain empties it when the thread ends and closes it.
struct NodePool {
  resbuf* first;
  std::size_t count;
  void* firstString;  // each kept block holds the next one's address
  std::size_t strings;
  bool closed;
};
// The host loads this library at start, so its thread data is in the static
// block and reached without a lookup call.
constinit thread_local NodePool g_pool __attribute__((tls_model("initial-exec"))){nullptr, 0, nullptr, 0, false};

struct PoolDrain {
  ~PoolDrain() {
    g_pool.closed = true;
    while (resbuf* rb = g_pool.first) {
      g_pool.first = rb->rbnext;
      std::free(rb);
    }
    g_pool.count = 0;
    while (void* block = g_pool.firstString) {
      std::memcpy(&g_pool.firstString, block, sizeof(void*));
      std::free(block);
    }
    g_pool.strings = 0;
  }
};
thread_local PoolDrain g_drain;
#endif

ACHAR* Dup(const ACHAR* s) {
  if (!s) s = L"";
  const std::size_t n = std::wcslen(s) + 1;
  void* block = nullptr;
  if (n <= kShortString) {
#if QW_RESBUF_POOL
    if ((block = g_pool.firstString) != nullptr) {
      std::memcpy(&g_pool.firstString, block, sizeof(void*));
      --g_pool.strings;
    }
#endif
    if (!block) block = std::malloc(kShortStringBytes);
  } else {
    block = std::malloc(n * sizeof(ACHAR));
  }
  auto* d = static_cast<ACHAR*>(block);
  if (d) std::memcpy(d, s, n * sizeof(ACHAR));
  return d;
}

// Releases a string of a group list. Only a block at least as large as a
// short string's is kept, whoever allocated it.
void FreeString(ACHAR* s) {
  if (!s) return;
#if QW_RESBUF_POOL
  if (!g_pool.closed && g_pool.strings < kPooledStrings && malloc_usable_size(s) >= kShortStringBytes) {
    if (g_pool.count == 0 && g_pool.strings == 0) (void)&g_drain;  // registers the drain for this thread
    std::memcpy(static_cast<void*>(s), &g_pool.firstString, sizeof(void*));
    g_pool.firstString = s;
    ++g_pool.strings;
    return;
  }
#endif
  std::free(s);
}

}  // namespace

resbuf* NewNode(int code) {
  resbuf* rb = nullptr;
#if QW_RESBUF_POOL
  if (g_pool.first) {
    rb = g_pool.first;
    g_pool.first = rb->rbnext;
    --g_pool.count;
    std::memset(static_cast<void*>(rb), 0, sizeof(resbuf));
  }
#endif
  if (!rb) {
    rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (!rb) return nullptr;
  }
  rb->restype = static_cast<short>(code);
  return rb;
}

void FreeNode(resbuf* rb) {
#if QW_RESBUF_POOL
  if (!g_pool.closed && g_pool.count < kPooledNodes) {
    if (g_pool.count == 0 && g_pool.strings == 0) (void)&g_drain;  // registers the drain for this thread
    rb->rbnext = g_pool.first;
    g_pool.first = rb;
    ++g_pool.count;
    return;
  }
#endif
  std::free(rb);
}

std::vector<Item> ItemsOf(const resbuf* rb) {
  std::vector<Item> out;
  std::size_t n = 0;
  for (const resbuf* r = rb; r; r = r->rbnext) ++n;
  out.reserve(n);
  for (; rb; rb = rb->rbnext) {
    Item it;
    it.code = rb->restype == RTDXF0 ? 0 : rb->restype;
    it.kind = KindOfCode(rb->restype);
    switch (it.kind) {
      case Item::Kind::Str:
        it.s = rb->resval.rstring ? rb->resval.rstring : L"";
        break;
      case Item::Kind::Point:
        it.p = V(rb->resval.rpoint);
        break;
      case Item::Kind::Real:
        it.r = rb->resval.rreal;
        break;
      case Item::Kind::Short:
        it.i = rb->resval.rint;
        break;
      case Item::Kind::Long:
        it.i = rb->resval.rlong;
        break;
      case Item::Kind::Name:
        it.name[0] = rb->resval.rlname[0], it.name[1] = rb->resval.rlname[1];
        break;
      default:
        break;
    }
    out.push_back(std::move(it));
  }
  return out;
}

resbuf* ToResbuf(const std::vector<Item>& items) {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (const Item& it : items) {
    resbuf* rb = NewNode(it.code);
    if (!rb) continue;
    switch (it.kind) {
      case Item::Kind::Str:
        rb->resval.rstring = Dup(it.s.c_str());
        break;
      case Item::Kind::Point:
        Put(it.p, rb->resval.rpoint);
        break;
      case Item::Kind::Real:
        rb->resval.rreal = it.r;
        break;
      case Item::Kind::Short:
        rb->resval.rint = static_cast<short>(it.i);
        break;
      case Item::Kind::Long:
        rb->resval.rlong = static_cast<std::int32_t>(it.i);
        break;
      case Item::Kind::Name:
        rb->resval.rlname[0] = it.name[0], rb->resval.rlname[1] = it.name[1];
        break;
      default:
        break;
    }
    if (tail)
      tail->rbnext = rb;
    else
      head = rb;
    tail = rb;
  }
  return head;
}

}  // namespace cad

resbuf* acutNewRb(int type) {
  resbuf* rb = cad::NewNode(type);
  if (!rb) return nullptr;
  // A string node always owns a string, so releasing it is uniform.
  if (cad::KindOfCode(type) == cad::Item::Kind::Str) rb->resval.rstring = cad::Dup(L"");
  return rb;
}

int acutRelRb(resbuf* rb) {
  while (rb) {
    resbuf* next = rb->rbnext;
    if (cad::KindOfCode(rb->restype) == cad::Item::Kind::Str) cad::FreeString(rb->resval.rstring);
    cad::FreeNode(rb);
    rb = next;
  }
  return RTNORM;
}

resbuf* cad::BuildListV(int rtype, va_list ap) {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  bool ok = true;
  for (int code = rtype; code != 0; code = va_arg(ap, int)) {
    cad::Item::Kind kind = cad::KindOfCode(code);
    if (!cad::KnownKind(kind)) {
      ok = false;
      break;
    }
    resbuf* rb = cad::NewNode(code);
    if (!rb) {
      ok = false;
      break;
    }
    switch (kind) {
      case cad::Item::Kind::Str: {
        const ACHAR* s = va_arg(ap, const ACHAR*);
        rb->resval.rstring = cad::Dup(s);
        break;
      }
      case cad::Item::Kind::Point: {
        const double* p = va_arg(ap, const double*);
        if (p) ads_point_set(p, rb->resval.rpoint);
        break;
      }
      case cad::Item::Kind::Real:
        rb->resval.rreal = va_arg(ap, double);
        break;
      case cad::Item::Kind::Short:
        rb->resval.rint = static_cast<short>(va_arg(ap, int));
        break;
      case cad::Item::Kind::Long:
        rb->resval.rlong = static_cast<std::int32_t>(va_arg(ap, int));
        break;
      case cad::Item::Kind::Name: {
        const std::int64_t* n = va_arg(ap, const std::int64_t*);
        if (n) rb->resval.rlname[0] = n[0], rb->resval.rlname[1] = n[1];
        break;
      }
      default:
        break;
    }
    if (tail)
      tail->rbnext = rb;
    else
      head = rb;
    tail = rb;
  }
  if (!ok) {
    acutRelRb(head);
    return nullptr;
  }
  return head;
}

resbuf* acutBuildList(int rtype, ...) {
  va_list ap;
  va_start(ap, rtype);
  resbuf* rb = cad::BuildListV(rtype, ap);
  va_end(ap);
  return rb;
}

void acutDelString(ACHAR*& str) {
  cad::FreeString(str);
  str = nullptr;
}

ACHAR* acutNewString(const ACHAR* text) { return cad::Dup(text); }
