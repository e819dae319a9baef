// The messages a class declares, read from its member table.
#include "core_internal/class_messages.h"

#include "model/representations.h"

namespace core {

// Returns an empty list for a non-object or an instance that is not a class object.
std::vector<AnsweredMessage> ownMessages(const Value& classObject) {
  std::vector<AnsweredMessage> messages;
  if (!classObject.isObject()) return messages;
  const Object o = classObject.object();
  if (!o.isClassObject()) return messages;
  const ClassRep& cls = o.classRep();
  for (const auto& m : cls.members) {
    // Skips inherited copies, whose owner differs, slots, and non-exported members; the flag
    // records class methods.
    if (m->owner != &cls || m->kind == Member::Kind::Slot || m->vis != Vis::Exported) continue;
    messages.push_back({m->name, (m->flags & ClassMethod) != 0});
  }
  return messages;
}

}  // namespace core
