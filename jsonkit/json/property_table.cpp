#include "property_table.h"

#include "core/convert.h"
#include "core/dates.h"
#include "core/error.h"
#include "key_hash.h"

namespace jsonkit {

namespace {

// Up to this many properties a scan of the hashes beats probing an index.
constexpr std::size_t kScanLimit = 8;

std::vector<core::Value>& arraySlot(const core::Object& container, const core::Symbol& name) {
  core::Value& slot = container.ivar(name);
  if (slot.isNil()) slot = core::Array();  // a subclass that skipped init still works
  return slot.array().items();
}

std::uint32_t hashOf(const core::Value& key) { return keyHash(keyText(key).str()); }

// The value cell of the pair at pos; hashes assigned from outside may name a pair that is not
// there, which is a bound error and not a stray read.
core::Value& valueCell(std::vector<core::Value>& pairs, std::size_t pos) {
  if (pos >= pairs.size()) {
    core::raise(core::GenCode::Bound, "Property hash without a pair", "JSON_Container",
                {core::Value(static_cast<std::int64_t>(pos + 1))});
  }
  return pairs[pos].array().at(2);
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
    : pairs_(arraySlot(container, "m_json_props")),
      hashes_(arraySlot(container, "m_json_hashlist")),
      index_(container.ivar("m_json_index")) {}

std::size_t PropertyTable::find(std::uint32_t hash) const noexcept {
  if (index_.isNil()) {
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
      if (static_cast<std::uint32_t>(hashes_[i].intUnchecked()) == hash) return i;
    }
    return npos;
  }
  const auto& slots = index_.array().items();
  const std::size_t mask = slots.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::int64_t entry = slots[s].intUnchecked();
    if (entry == 0) return npos;
    const auto pos = static_cast<std::size_t>(entry - 1);
    if (static_cast<std::uint32_t>(hashes_[pos].intUnchecked()) == hash) return pos;
  }
}

void PropertyTable::set(const core::Value& key, core::Value value) {
  core::Value text = keyText(key);
  const std::uint32_t hash = keyHash(text.str());
  const std::size_t pos = find(hash);
  if (pos != npos) {
    valueCell(pairs_, pos) = std::move(value);
    return;
  }
  pairs_.emplace_back(core::Array{std::move(text), std::move(value)});
  hashes_.emplace_back(static_cast<std::int64_t>(hash));
  if (!index_.isNil() && index_.array().size() >= 2 * pairs_.size()) {
    indexPosition(pairs_.size() - 1);
  } else if (pairs_.size() > kScanLimit) {
    rebuildIndex();
  }
}

core::Value PropertyTable::get(const core::Value& key) const {
  const std::size_t pos = find(hashOf(key));
  return pos == npos ? core::Value() : valueCell(pairs_, pos);
}

void PropertyTable::reserve(std::size_t n) {
  pairs_.reserve(n);
  hashes_.reserve(n);
}

void PropertyTable::indexPosition(std::size_t pos) {
  auto& slots = index_.array().items();
  const std::size_t mask = slots.size() - 1;
  std::size_t s = static_cast<std::uint32_t>(hashes_[pos].intUnchecked()) & mask;
  while (slots[s].intUnchecked() != 0) s = (s + 1) & mask;
  slots[s] = core::Value(static_cast<std::int64_t>(pos + 1));
}

void PropertyTable::rebuildIndex() {
  if (hashes_.size() <= kScanLimit) {
    index_ = core::Value();
    return;
  }
  std::size_t capacity = 16;
  while (capacity < 4 * hashes_.size()) capacity *= 2;  // room to double before the next rebuild
  index_ = core::Array(std::vector<core::Value>(capacity, core::Value(std::int64_t{0})));
  for (std::size_t pos = 0; pos < hashes_.size(); ++pos) {
    // A hash that occurs twice (hashes assigned from outside) keeps its first position.
    if (find(static_cast<std::uint32_t>(hashes_[pos].intUnchecked())) == npos) indexPosition(pos);
  }
}

std::string PropertyTable::hashText() const {
  std::string text;
  text.reserve(4 * hashes_.size());
  for (const core::Value& h : hashes_) {
    const auto v = static_cast<std::uint32_t>(h.intUnchecked());
    for (int shift = 0; shift < 32; shift += 8) text.push_back(static_cast<char>(v >> shift));
  }
  return text;
}

void PropertyTable::assignHashText(std::string_view text) {
  hashes_.clear();
  for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(text[i + b]);
    hashes_.emplace_back(static_cast<std::int64_t>(v));
  }
  rebuildIndex();
}

}  // namespace jsonkit
