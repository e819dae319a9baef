#include "property_table.h"

#include "core/convert.h"
#include "core/dates.h"
#include "core/error.h"
#include "key_hash.h"

namespace jsonkit {

namespace {

// Up to this many properties a scan of the hashes beats probing an index.
constexpr std::size_t kScanLimit = 64;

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

std::uint32_t hashAt(const std::vector<core::Value>& hashes, std::size_t pos) {
  return static_cast<std::uint32_t>(hashes[pos].intUnchecked());
}

// Hashes assigned by a subclass may name a property that is not there: a value-core failure,
// never a stray read.
[[noreturn]] void noProperty(std::size_t pos) {
  core::raise(core::GenCode::Bound, "Property hash without a pair", "JSON_Container",
              {core::Value(static_cast<std::int64_t>(pos + 1))});
}

// The pair at pos of a list that subclasses may have changed.
core::Array pairAt(const core::Value& pairs, std::size_t pos) {
  const auto& items = pairs.array().items();
  if (pos >= items.size()) noProperty(pos);
  return items[pos].array();
}

}  // namespace

core::Value keyText(const core::Value& key) {
  switch (key.kind()) {
    case core::Kind::String: return key;
    case core::Kind::Integer:
    case core::Kind::Float: return core::VAR2CHAR(key);
    case core::Kind::Logical: return core::Value(key.isTrue() ? "true" : "false");
    case core::Kind::Date: return key.dateValue() == 0 ? core::Value("") : core::DTOS(key);
    default: return core::Value("");
  }
}

PropertyTable::PropertyTable(const core::Object& container)
    : flat_(container.ivar(slotNames().flat)),
      pairs_(container.ivar(slotNames().pairs)),
      hashes_(container.ivar(slotNames().hashes)),
      index_(container.ivar(slotNames().index)) {}

std::size_t PropertyTable::size() const {
  if (flat()) return flat_.array().size() / 2;
  return pairs_.isNil() ? 0 : pairs_.array().size();
}

const core::Value& PropertyTable::key(std::size_t pos) const {
  if (flat()) return flat_.array().items()[2 * pos];
  return pairAt(pairs_, pos).at(1);
}

core::Value& PropertyTable::value(std::size_t pos) {
  if (flat()) {
    auto& items = flat_.array().items();
    if (2 * pos + 1 >= items.size()) noProperty(pos);
    return items[2 * pos + 1];
  }
  return pairAt(pairs_, pos).at(2);
}

std::size_t PropertyTable::find(std::uint32_t hash) const noexcept {
  if (hashes_.isNil()) return npos;
  const auto& hashes = hashes_.array().items();
  if (index_.isNil()) {
    for (std::size_t i = 0; i < hashes.size(); ++i) {
      if (hashAt(hashes, i) == hash) return i;
    }
    return npos;
  }
  const auto& slots = index_.array().items();
  const std::size_t mask = slots.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::int64_t entry = slots[s].intUnchecked();
    if (entry == 0) return npos;
    const auto pos = static_cast<std::size_t>(entry - 1);
    if (hashAt(hashes, pos) == hash) return pos;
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
  const std::size_t pos = find(keyHash(keyText(key).str()));
  return pos == npos ? core::Value() : value(pos);
}

void PropertyTable::append(core::Value key, std::uint32_t hash, core::Value v) {
  if (flat_.isNil() && pairs_.isNil()) flat_ = core::Array();  // the first property
  if (flat()) {
    auto& items = flat_.array().items();
    items.push_back(std::move(key));
    items.push_back(std::move(v));
  } else {
    pairs_.array().add(core::Value(core::Array{std::move(key), std::move(v)}));
  }
  addHash(hash);
}

void PropertyTable::addHash(std::uint32_t hash) {
  if (hashes_.isNil()) hashes_ = core::Array();
  auto& hashes = hashes_.array().items();
  hashes.emplace_back(static_cast<std::int64_t>(hash));
  if (!index_.isNil() && index_.array().size() >= 2 * hashes.size()) {
    indexPosition(hashes.size() - 1);
  } else if (hashes.size() > kScanLimit) {
    rebuildIndex();
  }
}

void PropertyTable::adopt(std::vector<core::Value>&& list) {
  list.resize(list.size() & ~std::size_t{1});  // a trailing key without a value is dropped
  hashes_ = core::Array();
  hashes_.array().items().reserve(list.size() / 2);
  std::size_t kept = 0;  // flat entries kept in place; duplicates only change a value
  for (std::size_t i = 0; i < list.size(); i += 2) {
    core::Value text = keyText(list[i]);
    const std::uint32_t hash = keyHash(text.str());
    const std::size_t pos = find(hash);
    if (pos != npos) {
      list[2 * pos + 1] = std::move(list[i + 1]);
      continue;
    }
    list[kept] = std::move(text);
    if (kept != i) list[kept + 1] = std::move(list[i + 1]);
    kept += 2;
    addHash(hash);
  }
  list.resize(kept);
  flat_ = core::Array(std::move(list));
  pairs_ = core::Value();
}

core::Value PropertyTable::pairs() {
  if (pairs_.isNil() && !flat()) pairs_ = core::Array();
  if (flat()) {
    const auto& items = flat_.array().items();
    std::vector<core::Value> list;
    list.reserve(items.size() / 2);
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
      list.emplace_back(core::Array{items[i], items[i + 1]});
    }
    pairs_ = core::Array(std::move(list));
    flat_ = core::Value();
  }
  return pairs_;
}

void PropertyTable::assignPairs(const core::Value& pairs) {
  pairs_ = core::Value(pairs.array());
  flat_ = core::Value();
}

void PropertyTable::indexPosition(std::size_t pos) {
  auto& slots = index_.array().items();
  const std::size_t mask = slots.size() - 1;
  std::size_t s = hashAt(hashes_.array().items(), pos) & mask;
  while (slots[s].intUnchecked() != 0) s = (s + 1) & mask;
  slots[s] = core::Value(static_cast<std::int64_t>(pos + 1));
}

void PropertyTable::rebuildIndex() {
  const auto& hashes = hashes_.array().items();
  index_ = core::Value();
  if (hashes.size() <= kScanLimit) return;
  std::size_t capacity = 2 * kScanLimit;
  while (capacity < 2 * hashes.size()) capacity *= 2;  // at most half full
  core::Value index(core::Array(std::vector<core::Value>(capacity, core::Value(std::int64_t{0}))));
  index_ = index;
  for (std::size_t pos = 0; pos < hashes.size(); ++pos) {
    // A hash that occurs twice (hashes assigned from outside) keeps its first position.
    if (find(hashAt(hashes, pos)) == npos) indexPosition(pos);
  }
}

std::string PropertyTable::hashText() const {
  std::string text;
  if (hashes_.isNil()) return text;
  const auto& hashes = hashes_.array().items();
  text.reserve(4 * hashes.size());
  for (std::size_t pos = 0; pos < hashes.size(); ++pos) {
    const std::uint32_t v = hashAt(hashes, pos);
    for (int shift = 0; shift < 32; shift += 8) text.push_back(static_cast<char>(v >> shift));
  }
  return text;
}

void PropertyTable::assignHashText(std::string_view text) {
  hashes_ = core::Array();
  auto& hashes = hashes_.array().items();
  hashes.clear();
  for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(text[i + b]);
    hashes.emplace_back(static_cast<std::int64_t>(v));
  }
  rebuildIndex();
}

}  // namespace jsonkit
