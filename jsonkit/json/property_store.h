// The properties of a JSON_Container as this library keeps them: key, value and key hash of each,
// in insertion order, in one block of storage. The hashes follow the keys and values, so a search
// scans a dense run of 4-byte numbers and a property costs 36 bytes. An owner that knows how many
// properties come (the reader, at an object's closing brace) gives the store room for exactly
// those right after it, in the owner's own allocation, so that the small objects documents are
// full of cost one allocation each and no byte more than their properties: such a store keeps no
// hashes (32 bytes a property), and a search compares its few keys by their texts. A store
// without such room, or that outgrows it, keeps its properties and their hashes in storage of its
// own, whose address then takes the first bytes of that room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include <rigprobe/core/value.h>

namespace jsonkit {

class PropertyStore {
 public:
  struct Property {
    core::Value key;
    core::Value value;
  };

  PropertyStore() noexcept {}
  PropertyStore(const PropertyStore&) = delete;
  PropertyStore& operator=(const PropertyStore&) = delete;
  ~PropertyStore() { drop(); }

  std::size_t size() const noexcept { return size_; }
  Property& operator[](std::size_t pos) noexcept { return props()[pos]; }
  const Property& operator[](std::size_t pos) const noexcept { return props()[pos]; }
  const Property* data() const noexcept { return props(); }
  std::uint32_t hash(std::size_t pos) const noexcept;
  // Whether the store keeps no hashes (the room its owner gave it): hashes () is not there.
  bool bare() const noexcept { return (room_ & kBare) != 0; }
  // The keys' hashes, for a store that keeps them; those of keys taken without them are made
  // when first asked for (by the holder of the container's lock, as every use of the store).
  const std::uint32_t* hashes() const noexcept {
    if (unhashed()) const_cast<PropertyStore*>(this)->hashKeys();
    return reinterpret_cast<const std::uint32_t*>(props() + room());
  }

  // Room for n properties in all; raises std::bad_alloc only.
  void reserve(std::size_t n) {
    if (n > room()) moveTo(n);
  }
  // A pointer of the owner's, kept with storage of the store's own (null until set): what only
  // a few owners need costs the others nothing. Setting it moves the properties to storage of
  // their own first; raises std::bad_alloc only, and then sets nothing. Neither clear () nor
  // moving the properties drops it; the owner deletes what it points to before the store goes.
  void* extra() const noexcept { return external() ? header()->extra : nullptr; }
  void setExtra(void* extra) {
    if (!external()) moveTo(room());
    header()->extra = extra;
  }
  // Appends a property; raises std::bad_alloc only, and then keeps what it had.
  void push_back(core::Value&& key, core::Value&& value, std::uint32_t hash) {
    if (unhashed()) hashKeys();
    if (size_ == room()) reserve(room() ? 2 * static_cast<std::size_t>(room()) : 4);
    Property* p = props();
    new (p + size_) Property{std::move(key), std::move(value)};
    if (!bare()) reinterpret_cast<std::uint32_t*>(p + room())[size_] = hash;
    ++size_;
  }
  // Takes count properties into an empty store: the keys and values at list (key, value, ...) by
  // their bytes, which the caller no longer owns then, and the hash of each key from keyHashes,
  // at the keys' positions; without keyHashes, the keys, all strings, are hashed when a hash is
  // first asked for. Raises std::bad_alloc only, and then takes none.
  void take(core::Value* list, const std::uint32_t* keyHashes, std::size_t count) {
    static_assert(sizeof(Property) == 2 * sizeof(core::Value));
    reserve(count);
    Property* p = props();
    // Property by property: objects are mostly too small for a call to pay.
    for (std::size_t i = 0; i < count; ++i) {
      std::memcpy(static_cast<void*>(p + i), static_cast<const void*>(list + 2 * i),
                  sizeof(Property));
    }
    if (!bare()) {
      if (keyHashes) {
        auto* hashes = reinterpret_cast<std::uint32_t*>(p + room());
        for (std::size_t i = 0; i < count; ++i) hashes[i] = keyHashes[2 * i];
      } else if (count > 0) {
        room_ |= kUnhashed;
      }
    }
    size_ = static_cast<std::uint32_t>(count);
  }
  // Drops every property, and the room given by extendInline or the storage of its own (which
  // stays, empty, while it keeps an extra pointer).
  void clear() noexcept;

  static constexpr std::size_t kBytesPerProperty = sizeof(Property) + sizeof(std::uint32_t);
  // A property in the room its owner gives: no hash.
  static constexpr std::size_t kBytesPerInlineProperty = sizeof(Property);
  // The bytes of the store's own that inline properties start in.
  static constexpr std::size_t kOwnInlineBytes = sizeof(void*);

  // Where the store's own bytes end.
  const unsigned char* end() const noexcept { return inline_ + sizeof inline_; }
  // Takes room for n properties inline: n * kBytesPerInlineProperty bytes from the store's last
  // own bytes on, of which all but kOwnInlineBytes lie right after it (at end (), in its owner's
  // allocation). For an empty store; the room is its own for the store's life, and the store
  // keeps no hashes while its properties are there.
  void extendInline(std::size_t n) noexcept { room_ = static_cast<std::uint32_t>(n) | kBare; }

 private:
  static constexpr std::uint32_t kExternal = std::uint32_t{1} << 31;
  static constexpr std::uint32_t kUnhashed = std::uint32_t{1} << 30;
  static constexpr std::uint32_t kBare = std::uint32_t{1} << 29;

  // Storage of the store's own starts with this; its properties follow.
  struct Header {
    void* extra = nullptr;
  };
  static_assert(sizeof(Header) % alignof(Property) == 0);

  std::uint32_t room() const noexcept { return room_ & ~(kExternal | kUnhashed | kBare); }
  Header* header() const noexcept {
    Header* h;
    std::memcpy(&h, inline_, sizeof h);
    return h;
  }
  // Moves the properties to new storage of the store's own with room for n (at least size ()).
  void moveTo(std::size_t n);
  // Drops the properties and all storage.
  void drop() noexcept;
  bool external() const noexcept { return (room_ & kExternal) != 0; }
  bool unhashed() const noexcept { return (room_ & kUnhashed) != 0; }
  // Hashes the keys taken without their hashes.
  void hashKeys() noexcept;
  Property* props() const noexcept {
    if (!external()) return reinterpret_cast<Property*>(const_cast<unsigned char*>(inline_));
    return reinterpret_cast<Property*>(header() + 1);
  }
  void setHeader(Header* h) noexcept { std::memcpy(inline_, &h, sizeof h); }

  std::uint32_t size_ = 0;
  std::uint32_t room_ = 0;  // properties there is room for; kExternal: in storage of its own;
                            // kUnhashed: the hashes are still to be made; kBare: no hashes kept
  alignas(Property) unsigned char inline_[kOwnInlineBytes];  // last: see end ()
};

}  // namespace jsonkit
