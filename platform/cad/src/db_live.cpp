// The live-entity index of the block entity lists: which positions hold an
// entity that is not erased, found from any position in a few word steps.
#include <bit>

#include "db_model.h"

namespace cad {

namespace {
constexpr std::size_t Words(std::size_t bits) { return (bits + 63) / 64; }
}  // namespace

void LiveSet::Resize(std::size_t n) {
  if (n <= size_) return;
  if (!levels_.empty() && Words(n) == levels_[0].size()) {
    size_ = n;  // still within the last word: nothing to allocate
    return;
  }
  size_ = n;
  const std::size_t oldLevels = levels_.size();
  // Level k+1 has a bit per word of level k, up to a level of one word. New
  // words are empty, so the bits above them are right as they are.
  std::size_t words = Words(n);
  std::size_t level = 0;
  for (;;) {
    if (levels_.size() <= level) levels_.emplace_back();
    levels_[level].resize(words, 0);
    if (words <= 1) break;
    words = Words(words);
    ++level;
  }
  // A level added on top summarises the one below it, which may hold live
  // bits already.
  for (std::size_t k = oldLevels > 0 ? oldLevels : 1; k < levels_.size(); ++k)
    for (std::size_t w = 0; w < levels_[k - 1].size(); ++w)
      if (levels_[k - 1][w]) levels_[k][w >> 6] |= std::uint64_t{1} << (w & 63);
}

void LiveSet::Set(std::size_t i, bool live) {
  if (i >= size_) return;
  for (std::size_t level = 0; level < levels_.size(); ++level) {
    std::uint64_t& word = levels_[level][i >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    const bool wasEmpty = word == 0;
    if (live) {
      word |= bit;
      if (!wasEmpty) return;  // the levels above know this word already
    } else {
      word &= ~bit;
      if (word != 0 || wasEmpty) return;  // the word still has live bits
    }
    i >>= 6;
  }
}

void LiveSet::Clear() {
  size_ = 0;
  levels_.clear();
}

std::size_t LiveSet::NextAt(std::size_t level, std::size_t i) const {
  const auto& bits = levels_[level];
  std::size_t w = i >> 6;
  if (w >= bits.size()) return npos;
  const std::uint64_t here = bits[w] & (~std::uint64_t{0} << (i & 63));
  if (here) return w * 64 + std::countr_zero(here);
  // The next word with a live bit, from the level above.
  std::size_t next = npos;
  if (level + 1 < levels_.size()) {
    next = NextAt(level + 1, w + 1);
  } else {
    for (std::size_t k = w + 1; k < bits.size(); ++k)
      if (bits[k]) {
        next = k;
        break;
      }
  }
  if (next == npos || next >= bits.size()) return npos;
  return next * 64 + std::countr_zero(bits[next]);
}

std::size_t LiveSet::PrevAt(std::size_t level, std::size_t i) const {
  const auto& bits = levels_[level];
  std::size_t w = i >> 6;
  const unsigned b = static_cast<unsigned>(i & 63);
  const std::uint64_t mask = b == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (b + 1)) - 1;
  const std::uint64_t here = bits[w] & mask;
  if (here) return w * 64 + 63 - std::countl_zero(here);
  if (w == 0) return npos;
  std::size_t prev = npos;
  if (level + 1 < levels_.size()) {
    prev = PrevAt(level + 1, w - 1);
  } else {
    for (std::size_t k = w; k-- > 0;)
      if (bits[k]) {
        prev = k;
        break;
      }
  }
  if (prev == npos) return npos;
  return prev * 64 + 63 - std::countl_zero(bits[prev]);
}

std::size_t LiveSet::PrevFrom(std::size_t i) const {
  if (size_ == 0) return npos;
  if (i >= size_) i = size_ - 1;
  return PrevAt(0, i);
}

// --- the database's use of it ------------------------------------------------------

int DbImpl::BlockOfRecord(Handle br) const {
  if (br == blocks.recs[modelBlock].brHandle) return modelBlock;
  auto it = blockOfRecord.find(br);
  return it == blockOfRecord.end() ? -1 : it->second;
}

namespace {
// The block whose current list holds e at its position; -1 for attributes,
// sequence ends and entities of a list that was replaced.
int ListedIn(const DbImpl& db, const Entity& e) {
  const int b = db.BlockOfRecord(e.owner);
  if (b < 0 || e.order < 0) return -1;
  const auto& list = db.blocks.recs[b].ents;
  const auto pos = static_cast<std::size_t>(e.order);
  return pos < list.size() && list[pos] == e.handle ? b : -1;
}
}  // namespace

void DbImpl::SyncLive(const Entity& e) {
  const int b = ListedIn(*this, e);
  if (b < 0) return;
  if (blockLive.size() <= static_cast<std::size_t>(b)) blockLive.resize(b + 1);
  LiveSet& live = blockLive[b];
  live.Resize(blocks.recs[b].ents.size());
  live.Set(static_cast<std::size_t>(e.order), !e.erased);
}

void DbImpl::MarkErased(Entity& e, bool erased) {
  e.erased = erased;
  SyncLive(e);
}

void DbImpl::MarkDead(Entity& e) {
  e.erased = e.dead = true;
  SyncLive(e);
}

void DbImpl::RebuildLive(int block) {
  if (block < 0) return;
  if (blockLive.size() <= static_cast<std::size_t>(block)) blockLive.resize(block + 1);
  LiveSet& live = blockLive[block];
  live.Clear();
  const auto& list = blocks.recs[block].ents;
  live.Resize(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Entity* e = Ent(list[i]);
    if (e && !e->erased) live.Set(i, true);
  }
}

Handle DbImpl::NextLive(int block, int order) const {
  if (block < 0 || static_cast<std::size_t>(block) >= blockLive.size()) return 0;
  const std::size_t pos = blockLive[block].NextFrom(static_cast<std::size_t>(order + 1));
  const auto& list = blocks.recs[block].ents;
  return pos < list.size() ? list[pos] : 0;
}

Handle DbImpl::LastLive(int block) const {
  if (block < 0 || static_cast<std::size_t>(block) >= blockLive.size()) return 0;
  const std::size_t pos = blockLive[block].PrevFrom(LiveSet::npos);
  const auto& list = blocks.recs[block].ents;
  return pos < list.size() ? list[pos] : 0;
}

}  // namespace cad
