#include "property_table.h"

#include "core/convert.h"
#include "core/dates.h"
#include "core/error.h"
#include "key_hash.h"

namespace jsonkit {

namespace {

// Up to this many properties a scan of the hashes beats probing an index.
constexpr std::size_t kScanLimit = 64;
// Cells of a property in the flat list: key, value, hash.
constexpr std::size_t kStride = 3;

struct SlotNames {
  core::Symbol flat{"m_json_flat"};
  core::Symbol pairs{"m_json_pairs"};
  core::Symbol hashes{"m_json_hashes"};
  core::Symbol index{"m_json_index"};
};

const SlotNames& slotNames() {
  static const SlotNames names;
  return names;
}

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

// The slots hold NIL or an array; the same array keeps its elements at the same place.
void PropertyTable::Items::follow(const core::Value& slot) {
  if (slot.identity() == array) return;
  array = slot.identity();
  items = array ? &slot.array().items() : nullptr;
}

PropertyTable::PropertyTable(const core::Object& container)
    : flatSlot_(container.ivar(slotNames().flat)),
      pairsSlot_(container.ivar(slotNames().pairs)),
      hashesSlot_(container.ivar(slotNames().hashes)),
      indexSlot_(container.ivar(slotNames().index)) {
  refresh();
}

void PropertyTable::refresh() {
  flat_.follow(flatSlot_);
  pairs_.follow(pairsSlot_);
  hashes_.follow(hashesSlot_);
  index_.follow(indexSlot_);
}

std::size_t PropertyTable::size() const {
  if (flat()) return flat_.items->size() / kStride;
  return pairs_.items ? pairs_.items->size() : 0;
}

// The pair at pos of a list that subclasses may have changed.
core::Array PropertyTable::pairAt(std::size_t pos) const {
  if (!pairs_.items || pos >= pairs_.items->size()) noProperty(pos);
  return (*pairs_.items)[pos].array();
}

const core::Value& PropertyTable::key(std::size_t pos) const {
  if (flat()) return (*flat_.items)[kStride * pos];
  return pairAt(pos).at(1);  // the list keeps the pair alive
}

core::Value& PropertyTable::value(std::size_t pos) {
  if (flat()) {
    if (kStride * pos + 1 >= flat_.items->size()) noProperty(pos);
    return (*flat_.items)[kStride * pos + 1];
  }
  return pairAt(pos).at(2);
}

std::size_t PropertyTable::hashCount() const noexcept {
  if (flat()) return flat_.items->size() / kStride;
  return hashes_.items ? hashes_.items->size() : 0;
}

std::uint32_t PropertyTable::hashAt(std::size_t pos) const noexcept {
  if (flat()) return hashOf((*flat_.items)[kStride * pos + 2]);
  return hashOf((*hashes_.items)[pos]);
}

std::size_t PropertyTable::find(std::uint32_t hash) const noexcept {
  if (!index_.items) {
    const std::size_t n = hashCount();
    for (std::size_t i = 0; i < n; ++i) {
      if (hashAt(i) == hash) return i;
    }
    return npos;
  }
  const auto& slots = *index_.items;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::int64_t entry = slots[s].intUnchecked();
    if (entry == 0) return npos;
    const auto pos = static_cast<std::size_t>(entry - 1);
    if (hashAt(pos) == hash) return pos;
  }
}

void PropertyTable::set(const core::Value& key, core::Value v) {
  core::Value text = keyText(key);
  const std::uint32_t hash = keyHash(text.str());
  const std::size_t pos = find(hash);
  if (pos != npos) {
    value(pos) = std::move(v);
  } else {
    append(std::move(text), hash, std::move(v));
  }
}

core::Value PropertyTable::get(const core::Value& key) {
  const std::uint32_t hash = keyHash(key.isString() ? key.str() : keyText(key).str());
  const std::size_t pos = find(hash);
  return pos == npos ? core::Value() : value(pos);
}

void PropertyTable::append(core::Value key, std::uint32_t hash, core::Value v) {
  if (!flat() && !pairs_.items) {  // the first property
    flatSlot_ = core::Array();
    flat_.follow(flatSlot_);
  }
  if (flat()) {
    auto& items = *flat_.items;
    items.push_back(std::move(key));
    items.push_back(std::move(v));
    items.push_back(hashValue(hash));
  } else {
    pairs_.items->push_back(core::Value(core::Array{std::move(key), std::move(v)}));
    if (!hashes_.items) {
      hashesSlot_ = core::Array();
      hashes_.follow(hashesSlot_);
    }
    hashes_.items->push_back(hashValue(hash));
  }
  afterAppend();
}

void PropertyTable::afterAppend() {
  const std::size_t n = hashCount();
  if (index_.items && index_.items->size() >= 2 * n) {
    indexPosition(n - 1);
  } else if (n > kScanLimit) {
    rebuildIndex();
  }
}

void PropertyTable::adopt(std::span<core::Value> list) {
  const std::size_t n = list.size() & ~std::size_t{1};  // a trailing key without value drops
  std::vector<core::Value> reserved;
  reserved.reserve(n / 2 * kStride);
  flatSlot_ = core::Array(std::move(reserved));
  pairsSlot_ = core::Value();
  refresh();
  auto& items = *flat_.items;
  for (std::size_t i = 0; i < n; i += 2) {
    core::Value text = list[i].isString() ? std::move(list[i]) : keyText(list[i]);
    const std::uint32_t hash = keyHash(text.str());
    const std::size_t pos = find(hash);
    if (pos != npos) {
      items[kStride * pos + 1] = std::move(list[i + 1]);
      continue;
    }
    items.push_back(std::move(text));
    items.push_back(std::move(list[i + 1]));
    items.push_back(hashValue(hash));
    afterAppend();
  }
}

core::Value PropertyTable::pairs() {
  if (flat()) {
    const auto& items = *flat_.items;
    std::vector<core::Value> list;
    std::vector<core::Value> hashes;
    list.reserve(items.size() / kStride);
    hashes.reserve(items.size() / kStride);
    for (std::size_t i = 0; i + kStride <= items.size(); i += kStride) {
      list.emplace_back(core::Array{items[i], items[i + 1]});
      hashes.push_back(items[i + 2]);
    }
    pairsSlot_ = core::Array(std::move(list));
    hashesSlot_ = core::Array(std::move(hashes));
    flatSlot_ = core::Value();
  }
  if (pairsSlot_.isNil()) pairsSlot_ = core::Array();
  refresh();
  return pairsSlot_;
}

void PropertyTable::assignPairs(const core::Value& pairs) {
  this->pairs();  // the hashes move to their own list and stay as they were
  pairsSlot_ = core::Value(pairs.array());
  refresh();
}

void PropertyTable::indexPosition(std::size_t pos) {
  auto& slots = *index_.items;
  const std::size_t mask = slots.size() - 1;
  std::size_t s = hashAt(pos) & mask;
  while (slots[s].intUnchecked() != 0) s = (s + 1) & mask;
  slots[s] = core::Value(static_cast<std::int64_t>(pos + 1));
}

void PropertyTable::rebuildIndex() {
  const std::size_t n = hashCount();
  indexSlot_ = core::Value();
  index_.follow(indexSlot_);
  if (n <= kScanLimit) return;
  std::size_t capacity = 2 * kScanLimit;
  while (capacity < 2 * n) capacity *= 2;  // at most half full
  indexSlot_ = core::Array(std::vector<core::Value>(capacity, core::Value(std::int64_t{0})));
  index_.follow(indexSlot_);
  for (std::size_t pos = 0; pos < n; ++pos) {
    // A hash that occurs twice (hashes assigned from outside) keeps its first position.
    if (find(hashAt(pos)) == npos) indexPosition(pos);
  }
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
  hashesSlot_ = core::Array(std::move(hashes));
  hashes_.follow(hashesSlot_);
  rebuildIndex();
}

}  // namespace jsonkit
