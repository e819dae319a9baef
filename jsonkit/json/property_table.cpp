#include "property_table.h"

#include "container.h"
#include <rigprobe/core/convert.h>
#include <rigprobe/core/dates.h>
#include <rigprobe/core/error.h>
#include "core_internal/views.h"
#include "key_hash.h"

#include <limits>
#include <new>

namespace jsonkit {

namespace {

// Up to this many properties a scan of the hashes beats probing an index.
constexpr std::size_t kScanLimit = 64;

}  // namespace

core::Value keyText(const core::Value& key) {
  switch (key.kind()) {
    case core::Kind::String:
      return key;
    case core::Kind::Integer:
    case core::Kind::Float:
      return core::VAR2CHAR(key);
    case core::Kind::Logical:
      return core::Value(key.isTrue() ? "true" : "false");
    case core::Kind::Date:
      return key.dateValue() == 0 ? core::Value("") : core::DTOS(key);
    default:
      return core::Value("");
  }
}

// Hashes assigned by a subclass may name a property that is not there: a value-core failure,
// never a stray read.
void PropertyTable::noProperty(std::size_t pos) {
  core::raise(core::GenCode::Bound, "Property hash without a pair", "JSON_Container",
              {core::Value(static_cast<std::int64_t>(pos + 1))});
}

PropertyTable::PropertyTable(core::ObjectView container)
    : state_(core::nativeState<ContainerState>(container)),
      ownClass_(&container.classRep() == &container::classRep()) {}

std::size_t PropertyTable::pairCount() const {
  return state_.listed()->pairs.isArray() ? core::ArrayView(state_.listed()->pairs).items().size() : 0;
}

// The pair at pos of a list that subclasses may have changed.
core::Array PropertyTable::pairAt(std::size_t pos) const {
  if (pos >= pairCount()) noProperty(pos);
  return core::ArrayView(state_.listed()->pairs).items()[pos].array();
}

// The element at pos of the list of pairs, NIL past its end.
const core::Value& PropertyTable::rawPairRef(std::size_t pos) const {
  static const core::Value none;
  if (pos >= pairCount()) return none;
  return core::ArrayView(state_.listed()->pairs).items()[pos];
}

// The list keeps the pair alive.
const core::Value& PropertyTable::pairKey(std::size_t pos) const {
  return pairAt(pos).at(1);
}

core::Value& PropertyTable::pairValue(std::size_t pos) const {
  return pairAt(pos).at(2);
}

bool PropertyTable::listedIsPair(std::size_t pos) const {
  const core::Value& pair = rawPairRef(pos);
  return pair.isArray() && core::ArrayView(pair).items().size() >= 2;
}

core::Value PropertyTable::rawPair(std::size_t pos) const {
  return flat() ? core::Value() : rawPairRef(pos);
}

void PropertyTable::raiseBrokenPair(const core::Value& pair, std::size_t pos) {
  const core::Array a = pair.array();  // raises for what is no array
  (void)a.at(1);
  (void)a.at(2);    // and for a pair without its value
  noProperty(pos);  // a pair again by now: still the failure it was
}

std::size_t PropertyTable::hashCount() const {
  return flat() ? state_.flat.size() : state_.listed()->hashes.size();
}

std::uint32_t PropertyTable::hashAt(std::size_t pos) const {
  return flat() ? state_.flat.hash(pos) : state_.listed()->hashes[pos];
}

// Keys in a list that a subclass changed may be no text.
bool PropertyTable::keyAtIs(std::size_t pos, std::string_view key) const {
  const core::Value& k = this->key(pos);
  return k.isString() ? sameKey(k.str(), key) : sameKey(keyText(k).str(), key);
}

// The index exists while there are more than kScanLimit hashes, so smaller tables never look it
// up. It is probed by the key text (probeHashOfKey); a position is found when its hash and its key
// are the searched ones. Listed properties may have changed since it was built (see the header).
std::size_t PropertyTable::find(std::uint32_t hash, std::string_view key) {
  const std::size_t n = hashCount();
  if (n > kScanLimit && !flat() && !indexCurrent()) {
    rebuildIndex();
  }
  if (n <= kScanLimit || !state_.index()) {
    if (flat()) return scanFlat(hash, key);
    for (std::size_t i = 0; i < n; ++i) {
      if (hashAt(i) == hash && keyAtIs(i, key)) return i;
    }
    return npos;
  }
  const std::size_t mask = state_.index()->size - 1;
  for (std::size_t s = probeHashOfKey(key) & mask;; s = (s + 1) & mask) {
    const std::uint32_t entry = state_.index()->slots[s];
    if (entry == 0) return npos;
    const std::size_t pos = entry - 1;
    if (hashAt(pos) == hash && keyAtIs(pos, key)) return pos;
  }
}

std::size_t PropertyTable::scanFlat(std::uint32_t hash, std::string_view key) const {
  const PropertyStore& f = state_.flat;
  if (f.bare()) {  // a few keys, all strings: compared by their texts
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (sameKey(f[i].key.str(), key)) return i;
    }
    return npos;
  }
  const std::uint32_t* hashes = f.hashes();
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (hashes[i] == hash && keyAtIs(i, key)) return i;
  }
  return npos;
}

void PropertyTable::set(const core::Value& key, core::Value v) {
  core::Value text = keyText(key);
  const std::uint32_t hash = keyHash(text.str());
  const std::size_t pos = find(hash, text.str());
  if (pos != npos) {
    value(pos) = std::move(v);
  } else {
    append(std::move(text), hash, std::move(v));
  }
}

core::Value PropertyTable::get(const core::Value& key) {
  const core::Value text = key.isString() ? key : keyText(key);
  const std::size_t pos = find(keyHash(text.str()), text.str());
  return pos == npos ? core::Value() : value(pos);
}

void PropertyTable::append(core::Value key, std::uint32_t hash, core::Value v) {
  if (flat()) {
    state_.flat.push_back(std::move(key), std::move(v), hash);
  } else {
    ContainerState::Listed& listed = *state_.listed();
    if (!listed.pairs.isArray()) listed.pairs = core::Array();
    listed.hashes.reserve(listed.hashes.size() + 1);  // nothing is added if this fails
    core::ArrayView(listed.pairs)
        .items()
        .push_back(core::Value(core::Array{std::move(key), std::move(v)}));
    listed.hashes.push_back(hash);
  }
  afterAppend();
}

void PropertyTable::afterAppend() {
  const std::size_t n = hashCount();
  if (n <= kScanLimit) return;
  // An index of all but the new property takes it in; any other is built anew.
  const ContainerState::Index* index = state_.index();
  if (index && index->size >= 2 * n && index->assignments == state_.assignments() &&
      index->hashes + 1 == n && index->pairs + 1 == size()) {
    indexPosition(n - 1);
    noteIndexed();
  } else {
    rebuildIndex();
  }
}

bool PropertyTable::indexCurrent() const {
  const ContainerState::Index* index = state_.index();
  return index && index->assignments == state_.assignments() && index->hashes == hashCount() &&
         index->pairs == size();
}

void PropertyTable::noteIndexed() {
  state_.index()->assignments = state_.assignments();
  state_.index()->hashes = hashCount();
  state_.index()->pairs = size();
}

void PropertyTable::adopt(std::span<core::Value> list, std::span<const std::uint32_t> keyHashes,
                          bool keysDistinct) {
  const std::size_t n = list.size() & ~std::size_t{1};  // a trailing key without value drops
  PropertyStore& f = state_.flat;
  f.reserve(f.size() + n / 2);
  for (std::size_t i = 0; i < n; i += 2) {
    const std::uint32_t hash = keyHashes[i];
    if (!list[i].isString()) list[i] = keyText(list[i]);
    std::size_t pos = npos;
    if (f.size() > 0 && (!keysDistinct || f.size() != i / 2)) {  // the first finds none
      // A small table is scanned here; a larger one is found through its index.
      pos = f.size() <= kScanLimit ? scanFlat(hash, list[i].str()) : find(hash, list[i].str());
    }
    if (pos != npos) {
      f[pos].value = std::move(list[i + 1]);
      continue;
    }
    f.push_back(std::move(list[i]), std::move(list[i + 1]), hash);
    if (f.size() > kScanLimit) afterAppend();
  }
}

core::Value PropertyTable::pairs() {
  if (flat()) {
    auto listed = std::make_unique<ContainerState::Listed>();
    PropertyStore& f = state_.flat;
    std::vector<core::Value> list;
    list.reserve(f.size());
    listed->hashes.reserve(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
      list.emplace_back(core::Array{f[i].key, f[i].value});
      listed->hashes.push_back(f.hash(i));
    }
    listed->pairs = core::Array(std::move(list));
    state_.rareParts().listed = std::move(listed);
    state_.flat.clear();
  }
  if (!state_.listed()->pairs.isArray()) state_.listed()->pairs = core::Array();
  return state_.listed()->pairs;
}

void PropertyTable::assignPairs(const core::Value& pairs) {
  this->pairs();  // the hashes move to their own list and stay as they were
  state_.listed()->pairs = core::Value(pairs.array());
  ++state_.listed()->assignments;
}

// By the key text, not by the key's CRC-32 hash, which a document could make equal for all its
// keys. A hash assigned from outside with no pair to go with it is not indexed, nor is an element
// of a subclass's list that is no pair: looking that position up fails as a scan would.
void PropertyTable::indexPosition(std::size_t pos) {
  if (pos >= size()) return;
  if (!flat()) {
    const core::Value& pair = core::ArrayView(state_.listed()->pairs).items()[pos];
    if (!pair.isArray() || core::ArrayView(pair).items().empty()) return;
  }
  ContainerState::Index& index = *state_.index();
  const std::size_t mask = index.size - 1;
  const core::Value& k = key(pos);
  std::size_t s = probeHashOfKey(k.isString() ? k.str() : keyText(k).str()) & mask;
  while (index.slots[s] != 0) s = (s + 1) & mask;
  index.slots[s] = static_cast<std::uint32_t>(pos + 1);
}

void PropertyTable::rebuildIndex() {
  const std::size_t n = hashCount();
  if (ContainerState::Rare* r = state_.rare()) r->index.reset();
  if (n <= kScanLimit) return;
  std::size_t capacity = 2 * kScanLimit;
  while (capacity < 2 * n) capacity *= 2;  // at most half full
  if (capacity > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  auto index = std::make_unique<ContainerState::Index>();
  index->slots = std::make_unique<std::uint32_t[]>(capacity);
  index->size = static_cast<std::uint32_t>(capacity);
  state_.rareParts().index = std::move(index);
  // In order, so that of two positions with the same hash and key (hashes assigned from
  // outside) the first is found. Should a key's text fail to be made, no index stays behind.
  try {
    for (std::size_t pos = 0; pos < n; ++pos) indexPosition(pos);
  } catch (...) {
    if (ContainerState::Rare* r = state_.rare()) r->index.reset();
    throw;
  }
  noteIndexed();
}

std::string PropertyTable::hashText() const {
  const std::size_t n = hashCount();
  std::string text;
  text.reserve(4 * n);
  for (std::size_t pos = 0; pos < n; ++pos) {
    const std::uint32_t v = hashAt(pos);
    for (int shift = 0; shift < 32; shift += 8) text.push_back(static_cast<char>(v >> shift));
  }
  return text;
}

void PropertyTable::assignHashText(std::string_view text) {
  pairs();  // hashes that may no longer match the pairs one to one need a list of their own
  std::vector<std::uint32_t> hashes;
  hashes.reserve(text.size() / 4);
  for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(text[i + b]);
    hashes.push_back(v);
  }
  state_.listed()->hashes = std::move(hashes);
  // Built when next looked up: the pairs that go with these hashes may be assigned after them.
  ++state_.listed()->assignments;
}

}  // namespace jsonkit
