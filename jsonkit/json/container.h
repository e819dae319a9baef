// What the writer and the reader need of JSON_Container beyond its messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <rigprobe/core/klass.h>
#include <rigprobe/core/value.h>

namespace jsonkit::container {

// The class of JSON_Container, for activations that run as its methods.
const core::ClassRep& classRep();

// A new, empty JSON_Container; with room for the given number of properties in its own
// allocation where that is a small number.
core::Object make(std::size_t properties = 0);

// Whether the object writes itself with JSON_Container's own json_escape_self (its class or a
// subclass that keeps the method), so the writer may append its text directly.
bool writesAsContainer(core::ObjectView o);

// The reader's closing brace on a container that collected the keys and values in list: pairs
// them up into properties as m_on_unserialize_pop does; keyHashes[i] is the hash of the key
// list[i] (at even i); keysDistinct tells that no two keys name the same property. The values
// are moved out of list. For containers that no other thread can reach yet: it takes no lock.
void adoptCollected(core::ObjectView c, std::span<core::Value> list,
                    std::span<const std::uint32_t> keyHashes, bool keysDistinct);
// A new container of the properties in list as adoptCollected gives them, with room for them in
// its own allocation where they are few.
core::Object madeOf(std::span<core::Value> list, std::span<const std::uint32_t> keyHashes,
                    bool keysDistinct);
// The reader's object of the n keys and values in list (key, value, ...), all strings in key
// position, keyHashes[i] the hash of the key list[i] (unless hashed is false: then the keys are
// hashed when first needed): as madeOf gives it. It takes the values over: the caller no longer
// owns list[0, n) once it returns, and still owns all of them when it raises (std::bad_alloc
// only).
core::Value read(core::Value* list, const std::uint32_t* keyHashes, std::size_t n,
                 bool keysDistinct, bool hashed);
// A container whose closing brace never came keeps its collected list unpaired.
void keepCollected(core::ObjectView c, std::vector<core::Value>& list);

}  // namespace jsonkit::container
