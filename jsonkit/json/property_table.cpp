#include "property_table.h"

#include "container.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/error.h"
#include "core_internal/views.h"
#include "key_hash.h"

namespace jsonkit {

namespace {

// Up to this many properties a scan of the hashes beats probing an index.
constexpr std::size_t kScanLimit = 64;
core::Value hashValue(std::uint32_t hash) {
  return core::Value(static_cast<std::int64_t>(hash));
}
std::uint32_t hashOf(const core::Value& v) {
  return static_cast<std::uint32_t>(v.intUnchecked());
}

// Hashes assigned by a subclass may name a property that is not there: a value-core failure,
// never a stray read.
[[noreturn]] void noProperty(std::size_t pos) {
  core::raise(core::GenCode::Bound, "Property hash without a pair", "JSON_Container",
              {core::Value(static_cast<std::int64_t>(pos + 1))});
}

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

PropertyTable::PropertyTable(core::ObjectView container)
    : PropertyTable(container, core::nativeState<ContainerState>(container)) {}

PropertyTable::PropertyTable(core::ObjectView container, ContainerState& state)
    : ownClass_(&container.classRep() == &container::classRep()),
      flat_{&state.flat},
      pairs_{&state.pairs},
      hashes_{&state.hashes},
      index_{&state.index} {}

// The same array keeps its elements at the same place.
void PropertyTable::follow(Part& part) const {
  const core::Value& s = slot(part);
  part.followed = true;
  if (s.identity() == part.array && part.array) return;
  part.array = s.identity();
  part.items = part.array ? &core::ArrayView(s).items() : nullptr;
}

void PropertyTable::assign(Part& part, core::Value v) {
  slot(part) = std::move(v);
  follow(part);
}

void PropertyTable::refresh() {
  for (Part* part : {&flat_, &pairs_, &hashes_, &index_}) {
    if (part->followed) follow(*part);
  }
}

std::size_t PropertyTable::pairCount() const {
  const auto* p = items(pairs_);
  return p ? p->size() : 0;
}

// The pair at pos of a list that subclasses may have changed.
core::Array PropertyTable::pairAt(std::size_t pos) const {
  const auto* p = items(pairs_);
  if (!p || pos >= p->size()) noProperty(pos);
  return (*p)[pos].array();
}

// The list keeps the pair alive.
const core::Value& PropertyTable::pairKey(std::size_t pos) const {
  return pairAt(pos).at(1);
}

core::Value& PropertyTable::pairValue(std::size_t pos) const {
  if (flat()) noProperty(pos);
  return pairAt(pos).at(2);
}

std::size_t PropertyTable::hashCount() const {
  if (const auto* f = items(flat_)) return f->size() / kStride;
  const auto* h = items(hashes_);
  return h ? h->size() : 0;
}

std::uint32_t PropertyTable::hashAt(std::size_t pos) const {
  if (const auto* f = items(flat_)) return hashOf((*f)[kStride * pos + 2]);
  return hashOf((*items(hashes_))[pos]);
}

// Keys in a list that a subclass changed may be no text.
bool PropertyTable::keyAtIs(std::size_t pos, std::string_view key) const {
  const core::Value& k = this->key(pos);
  return k.isString() ? sameKey(k.str(), key) : sameKey(keyText(k).str(), key);
}

// The index exists exactly while there are more than kScanLimit hashes, so smaller tables never
// look its slot up. Equal hashes of different keys lie further along the same probe sequence.
std::size_t PropertyTable::find(std::uint32_t hash, std::string_view key) const {
  const std::size_t n = hashCount();
  const auto* index = n > kScanLimit ? items(index_) : nullptr;
  if (!index) {
    for (std::size_t i = 0; i < n; ++i) {
      if (hashAt(i) == hash && keyAtIs(i, key)) return i;
    }
    return npos;
  }
  const std::size_t mask = index->size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::int64_t entry = (*index)[s].intUnchecked();
    if (entry == 0) return npos;
    const auto pos = static_cast<std::size_t>(entry - 1);
    if (hashAt(pos) == hash && keyAtIs(pos, key)) return pos;
  }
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
  if (!flat() && !items(pairs_)) assign(flat_, core::Array());  // the first property
  if (auto* f = items(flat_)) {
    f->push_back(std::move(key));
    f->push_back(std::move(v));
    f->push_back(hashValue(hash));
  } else {
    items(pairs_)->push_back(core::Value(core::Array{std::move(key), std::move(v)}));
    if (!items(hashes_)) assign(hashes_, core::Array());
    items(hashes_)->push_back(hashValue(hash));
  }
  afterAppend();
}

void PropertyTable::afterAppend() {
  const std::size_t n = hashCount();
  if (n <= kScanLimit) return;
  const auto* index = items(index_);
  if (index && index->size() >= 2 * n) {
    indexPosition(n - 1);
  } else {
    rebuildIndex();
  }
}

void PropertyTable::adopt(std::span<core::Value> list, std::span<const std::uint32_t> keyHashes) {
  const std::size_t n = list.size() & ~std::size_t{1};  // a trailing key without value drops
  std::vector<core::Value> reserved;
  reserved.reserve(n / 2 * kStride);
  assign(flat_, core::Array(std::move(reserved)));
  auto& f = *items(flat_);
  for (std::size_t i = 0; i < n; i += 2) {
    const std::uint32_t hash = keyHashes[i];
    if (!list[i].isString()) list[i] = keyText(list[i]);
    const std::size_t pos = find(hash, list[i].str());
    if (pos != npos) {
      f[kStride * pos + 1] = std::move(list[i + 1]);
      continue;
    }
    f.push_back(std::move(list[i]));
    f.push_back(std::move(list[i + 1]));
    f.push_back(hashValue(hash));
    afterAppend();
  }
}

core::Value PropertyTable::pairs() {
  if (const auto* f = items(flat_)) {
    std::vector<core::Value> list;
    std::vector<core::Value> hashes;
    list.reserve(f->size() / kStride);
    hashes.reserve(f->size() / kStride);
    for (std::size_t i = 0; i + kStride <= f->size(); i += kStride) {
      list.emplace_back(core::Array{(*f)[i], (*f)[i + 1]});
      hashes.push_back((*f)[i + 2]);
    }
    assign(pairs_, core::Array(std::move(list)));
    assign(hashes_, core::Array(std::move(hashes)));
    assign(flat_, core::Value());
  }
  if (!items(pairs_)) assign(pairs_, core::Array());
  return slot(pairs_);
}

void PropertyTable::assignPairs(const core::Value& pairs) {
  this->pairs();  // the hashes move to their own list and stay as they were
  assign(pairs_, core::Value(pairs.array()));
}

void PropertyTable::indexPosition(std::size_t pos) {
  auto& slots = *items(index_);
  const std::size_t mask = slots.size() - 1;
  std::size_t s = hashAt(pos) & mask;
  while (slots[s].intUnchecked() != 0) s = (s + 1) & mask;
  slots[s] = core::Value(static_cast<std::int64_t>(pos + 1));
}

void PropertyTable::rebuildIndex() {
  const std::size_t n = hashCount();
  assign(index_, core::Value());
  if (n <= kScanLimit) return;
  std::size_t capacity = 2 * kScanLimit;
  while (capacity < 2 * n) capacity *= 2;  // at most half full
  assign(index_, core::Array(std::vector<core::Value>(capacity, core::Value(std::int64_t{0}))));
  // In order, so that of two positions with the same hash and key (hashes assigned from
  // outside) the first is found.
  for (std::size_t pos = 0; pos < n; ++pos) indexPosition(pos);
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
  std::vector<core::Value> hashes;
  for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(text[i + b]);
    hashes.push_back(hashValue(v));
  }
  assign(hashes_, core::Array(std::move(hashes)));
  rebuildIndex();
}

}  // namespace jsonkit
