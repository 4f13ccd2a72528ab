// The script heap: the allocator of every main state on the library's plain
// allocator, with its byte count and memory limit.

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "scriptbind/budget.h"
#include "script_heap.h"

namespace lua_ex {

// Every main state that uses the library's plain allocator gets this one:
// it counts the bytes the state holds, so a memory limit can refuse a block
// that would pass it (Lua then raises "not enough memory"), and it keeps a
// state's small freed blocks for reuse: a drawing script makes and drops
// the same few kinds of objects (points, their holders, strings of a few
// sizes) on every run, and the system allocator pays most for exactly that
// churn. Blocks are kept by their exact size, so a block is only ever handed
// out for the size it was made with, whichever allocator made it. Under
// AddressSanitizer every block goes back at once, so a use after free is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
#define QW_SCRIPT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QW_SCRIPT_HEAP 0
#endif
#endif
#ifndef QW_SCRIPT_HEAP
#define QW_SCRIPT_HEAP 1
#endif

namespace {

constexpr std::size_t kKeptBlockSize = 256;  // bytes, largest kept size (a point object is 152)
constexpr unsigned short kKeptPerSize = QW_SCRIPT_HEAP ? 256 : 0;

struct script_heap {
  std::size_t used;   // bytes the state holds
  std::size_t limit;  // 0: no limit
  bool refused;       // a block was refused since the flag was last cleared
  void* first[kKeptBlockSize + 1];
  unsigned short count[kKeptBlockSize + 1];
  // The main state's own block: Lua frees it last when the state closes,
  // and the heap goes with it.
  const void* state_block;
};

void DestroyHeap(script_heap* heap) {
  for (std::size_t size = 0; size <= kKeptBlockSize; ++size) {
    while (void* block = heap->first[size]) {
      std::memcpy(&heap->first[size], block, sizeof(void*));
      std::free(block);
    }
  }
  std::free(heap);
}

void* HeapAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* heap = static_cast<script_heap*>(ud);
  if (!ptr) osize = 0;
  if (nsize == 0) {
    if (!ptr) return nullptr;
    heap->used -= osize < heap->used ? osize : heap->used;
    if (ptr == heap->state_block) {
      std::free(ptr);
      DestroyHeap(heap);
      return nullptr;
    }
    if (osize >= sizeof(void*) && osize <= kKeptBlockSize && heap->count[osize] < kKeptPerSize) {
      std::memcpy(ptr, &heap->first[osize], sizeof(void*));
      heap->first[osize] = ptr;
      ++heap->count[osize];
      return nullptr;
    }
    std::free(ptr);
    return nullptr;
  }
  // Only growth is refused: Lua counts on a block never failing to shrink.
  if (heap->limit != 0 && nsize > osize && heap->used - osize + nsize > heap->limit) {
    heap->refused = true;
    return nullptr;
  }
  void* block = nullptr;
  if (!ptr) {
    if (nsize <= kKeptBlockSize && heap->first[nsize]) {
      block = heap->first[nsize];
      std::memcpy(&heap->first[nsize], block, sizeof(void*));
      --heap->count[nsize];
    } else {
      block = std::malloc(nsize);
    }
  } else {
    block = std::realloc(ptr, nsize);
  }
  if (block) heap->used = heap->used - osize + nsize;
  return block;
}

// The allocator luaL_newstate gives a state (plain realloc and free), learnt
// once from a state of its own.
lua_Alloc LibraryAllocator() {
  static const lua_Alloc library = [] {
    lua_Alloc f = nullptr;
    if (lua_State* probe = luaL_newstate()) {
      void* ud = nullptr;
      f = lua_getallocf(probe, &ud);
      if (ud != nullptr) f = nullptr;
      lua_close(probe);
    }
    return f;
  }();
  return library;
}

// The heap of the state, or null when it has an allocator of its own.
script_heap* HeapOf(lua_State* L) {
  void* ud = nullptr;
  return lua_getallocf(L, &ud) == &HeapAlloc ? static_cast<script_heap*>(ud) : nullptr;
}

}  // namespace

bool SetMemoryLimit(lua_State* L, std::size_t bytes) {
  script_heap* heap = HeapOf(L);
  if (!heap) return false;
  heap->limit = bytes;
  return true;
}

std::size_t MemoryInUse(lua_State* L) {
  const script_heap* heap = HeapOf(L);
  return heap ? heap->used : 0;
}

namespace detail {

// Gives a main state that uses the library's plain allocator the heap. A
// state with an allocator of its own, a coroutine, or a state that has the
// heap already is left alone.
void InstallHeap(lua_State* L) {
  void* ud = nullptr;
  const lua_Alloc current = lua_getallocf(L, &ud);
  if (current == nullptr || current != LibraryAllocator() || ud != nullptr) return;
  if (!lua_checkstack(L, 1)) return;
  const bool main = lua_pushthread(L) == 1;
  lua_pop(L, 1);
  if (!main) return;
  auto* heap = static_cast<script_heap*>(std::calloc(1, sizeof(script_heap)));
  if (!heap) return;
  heap->state_block = L;
  // What the state holds already, to the byte.
  heap->used = static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 +
               static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
  lua_setallocf(L, &HeapAlloc, heap);
}

std::size_t MemoryLimit(lua_State* L) {
  const script_heap* heap = HeapOf(L);
  return heap ? heap->limit : 0;
}

bool TakeMemoryRefusal(lua_State* L) {
  script_heap* heap = HeapOf(L);
  if (!heap || !heap->refused) return false;
  heap->refused = false;
  return true;
}

}  // namespace detail


}  // namespace lua_ex
