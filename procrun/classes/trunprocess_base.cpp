// The class "_TRunProcess_base_": every member of the start-up record.
#include <new>

#include "classes/object_state.h"
#include <rigprobe/core/error.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/procrun/procrun.h>

namespace procrun {

namespace {

std::uint64_t fieldBits(const core::Value& v) {
  return v.isNil() ? 0 : static_cast<std::uint64_t>(v.toInt());
}

core::MethodFn numericField(RecordField field) {
  return [field](core::ObjectView self, core::Args& a) -> core::Value {
    StartupRecord& record = stateOf(self).record;
    if (a.count() == 0) return core::Value(std::int64_t{record.read(field.offset, field.width)});
    record.write(field.offset, field.width, fieldBits(a[1]));
    return a[1];
  };
}

core::MethodFn addressField(OwnedTextField field) {
  return [field](core::ObjectView self, core::Args&) -> core::Value {
    return core::Value(std::int64_t{stateOf(self).record.read(field.offset, 4)});
  };
}

std::unique_ptr<os::LowText> lowCopy(std::string_view text, std::string_view member) {
  try {
    return std::make_unique<os::LowText>(text);
  } catch (const std::bad_alloc&) {
    core::raise(core::GenCode::Os, "No memory below 4 GiB for the text", std::string(member));
  }
}

core::MethodFn ownedText(OwnedTextField field, std::size_t index) {
  return [field, index](core::ObjectView self, core::Args& a) -> core::Value {
    ObjectState& state = stateOf(self);
    std::unique_ptr<os::LowText>& copy = state.texts[index];
    if (a.count() == 0) return copy ? core::Value(copy->text()) : core::Value();
    const core::Value& text = a[1];
    std::unique_ptr<os::LowText> replacement;
    if (!text.isNil()) replacement = lowCopy(text.str(), field.textMember);
    copy = std::move(replacement);
    state.record.write(field.offset, 4, copy ? copy->address() : 0);
    return text;
  };
}

core::MethodFn constant(std::uint32_t value) {
  return [value](core::ObjectView, core::Args&) { return core::Value(std::int64_t{value}); };
}

// A start-up flag: read with the object alone, written with the object and the new logical;
// a write yields the new flag word. It works on the object's dwFlags, which a subclass may
// answer itself.
core::Block startupFlag(std::uint32_t bit) {
  return core::Block([bit](core::Args& a) -> core::Value {
    const core::Object self = a[1].object();
    const std::int64_t flags = self.get("dwFlags").toInt();
    if (a.count() <= 1) return core::Value((flags & bit) != 0);
    const std::int64_t changed = a[2].logical() ? (flags | bit) : (flags & ~std::int64_t{bit});
    self.set("dwFlags", changed);
    return core::Value(changed);
  });
}

core::Value recordAddress(core::ObjectView self, core::Args&) {
  const auto* bytes = stateOf(self).record.bytes();
  return core::Value(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(bytes)));
}

}  // namespace

core::Value _TRUNPROCESS_BASE_() {
  return core::defineClass("_TRunProcess_base_", [](core::ClassBuilder& c) {
    core::declareNativeState<ObjectState>(c);
    for (std::size_t i = 0; i < kOwnedTexts.size(); ++i) {
      // The address fields change only with their texts, so no number that names memory this
      // object does not own can enter the record.
      c.property(kOwnedTexts[i].addressMember, addressField(kOwnedTexts[i]), false);
      c.property(kOwnedTexts[i].textMember, ownedText(kOwnedTexts[i], i));
    }
    for (const RecordField& field : kNumericFields) c.property(field.member, numericField(field));
    c.property("_gwst_", recordAddress, false);
    for (const NamedNumber& state : kShowStates)
      c.property(state.member, constant(state.value), false);
    for (const NamedNumber& flag : kStartupFlags) c.property(flag.member, startupFlag(flag.value));
  });
}

}  // namespace procrun
