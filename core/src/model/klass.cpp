// Classes: definition under the process-wide class lock, registration, instances and message
// dispatch with visibility, properties, SYNC locking and the fallback for undeclared members.
#include <rigprobe/core/klass.h>

#include <algorithm>
#include <cassert>
#include <mutex>
#include <unordered_map>

#include <rigprobe/core/activation.h>
#include <rigprobe/core/error.h>
#include "model/representations.h"

namespace core {

// ------------------------------------------------------------------------------ registry

namespace {

// Classes are registered on their names' entries in the registry of names; this lock
// serialises their definition. Re-entrant: a class function may call its superclass's.
std::recursive_mutex& classLock() {
  static auto* m = new std::recursive_mutex;  // classes live until the process ends
  return *m;
}

const Symbol& symNew() {
  static const Symbol s("new");
  return s;
}
const Symbol& symInit() {
  static const Symbol s("init");
  return s;
}
const Symbol& symInitClass() {
  static const Symbol s("initClass");
  return s;
}
const Symbol& symClassName() {
  static const Symbol s("className");
  return s;
}
const Symbol& symIsDerivedFrom() {
  static const Symbol s("isDerivedFrom");
  return s;
}
const Symbol& symClassObject() {
  static const Symbol s("classObject");
  return s;
}
const Symbol& symGetNoIVar() {
  static const Symbol s("getNoIVar");
  return s;
}
const Symbol& symSetNoIVar() {
  static const Symbol s("setNoIVar");
  return s;
}

const ClassRep* findAncestor(const ClassRep* cls, std::string_view name) {
  if (sameName(cls->name, name)) return cls;
  for (const ClassRep* a : cls->ancestors) {
    if (sameName(a->name, name)) return a;
  }
  return nullptr;
}

}  // namespace

void ClassRep::freezeLookup() {
  std::uint32_t size = 8;
  while (size < table.size() * 2) size *= 2;
  lookup.assign(size, Lookup{});
  lookupMask = size - 1;
  for (const auto& [id, member] : table) {
    std::uint32_t i = (id * 2654435761u) & lookupMask;
    while (lookup[i].id != 0) i = (i + 1) & lookupMask;
    const bool direct = member->kind == Member::Kind::Method && member->vis == Vis::Exported &&
                        !(member->flags & ClassMethod) && member->plainFn;
    Lookup& e = lookup[i];
    e.id = id;
    e.member = member;
    e.direct = direct;
    e.sync = direct && (member->flags & Sync) != 0;
    e.plainFn = direct ? member->plainFn : nullptr;
    e.owner = member->owner;
    e.frameName = member->frameName;
  }
  frozen = true;
}

bool ClassRep::derivesFrom(const ClassRep* other) const {
  if (this == other) return true;
  return std::find(ancestors.begin(), ancestors.end(), other) != ancestors.end();
}

Object objectRef(detail::ObjectRep* rep) {
  detail::retain(rep);
  return detail::Access::adoptObject(rep);
}
// ------------------------------------------------------------------------------ building

namespace {

Member& addMember(ClassRep* cls, std::string_view name, Member::Kind kind) {
  auto m = std::make_unique<Member>();
  m->kind = kind;
  m->name = std::string(name);
  m->frameName = cls->name + ":" + std::string(name);
  m->owner = cls;
  Member& ref = *m;
  // The class's own member replaces whatever a superclass brought under that name, whether the
  // superclass was named before or after it.
  cls->table[Symbol(name).id()] = m.get();
  cls->members.push_back(std::move(m));
  return ref;
}

// Copies the superclass's entries into the subclass. Its slots follow those of the superclasses
// named before it; the class's own slots come after all of them (see layOwnSlots). A name the
// class itself declares, or an earlier superclass brought, keeps its entry: the own member wins
// and, between superclasses, the first named.
void inherit(ClassRep* cls, const ClassRep* super) {
  std::uint32_t offset = cls->inheritedSlots;
  std::unordered_map<const Member*, const Member*> copyOf;
  for (const auto& m : super->members) {
    auto copy = std::make_unique<Member>(*m);
    if (copy->kind == Member::Kind::Slot) copy->slot += offset;
    copyOf.emplace(m.get(), copy.get());
    cls->members.push_back(std::move(copy));
  }
  // The names resolve as they do in the superclass: its entries hide what it inherited itself.
  for (const auto& [id, m] : super->table) cls->table.try_emplace(id, copyOf.at(m));
  cls->inheritedSlots += super->slotCount;
  if (super->nativeType) {
    if (cls->nativeType && cls->nativeType != super->nativeType) {
      raise(GenCode::Argument, "Superclasses with different native states", cls->name);
    }
    cls->nativeType = super->nativeType;
  }
  cls->ancestors.push_back(super);
  for (const ClassRep* a : super->ancestors) {
    if (std::find(cls->ancestors.begin(), cls->ancestors.end(), a) == cls->ancestors.end()) {
      cls->ancestors.push_back(a);
    }
  }
}

// Once the definition is complete: the class's own member variables take the places after every
// inherited one, in the order they were declared.
void layOwnSlots(ClassRep& cls) {
  for (const auto& m : cls.members) {
    if (m->owner == &cls && m->kind == Member::Kind::Slot) m->slot += cls.inheritedSlots;
  }
  cls.slotCount = cls.inheritedSlots + cls.ownSlots;
  if (cls.nativeType) {  // after the slots, aligned as its type asks
    const std::size_t end = sizeof(detail::ObjectHead) + cls.slotCount * sizeof(Value);
    const std::size_t align = cls.nativeType->align;
    cls.nativeAt = static_cast<std::uint32_t>((end + align - 1) / align * align);
  }
}

// The fallback for undeclared members: the class's own or inherited getNoIVar/setNoIVar
// methods, else one served from C++ by the class or its nearest superclass.
void resolveFallbacks(ClassRep& cls) {
  cls.getNoIVar = cls.find(symGetNoIVar());
  cls.setNoIVar = cls.find(symSetNoIVar());
  for (const ClassRep* c : cls.ancestors) {
    if (!cls.getNoIVar) cls.getNoIVar = c->getNoIVar;
    if (!cls.setNoIVar) cls.setNoIVar = c->setNoIVar;
  }
  if (cls.unnamedGet) cls.getNoIVar = cls.unnamedGet.get();
  if (cls.unnamedSet) cls.setNoIVar = cls.unnamedSet.get();
}

}  // namespace

Object detail::ObjectRep::instance(const ClassRep* cls, std::size_t stateRoom) {
  return Access::adoptObject(
      ObjectRep::make(cls, false, stateRoom));
}

ClassBuilder& ClassBuilder::superclass(const Value& classObject) {
  Object o = classObject.object();
  if (!o.isClassObject()) {
    raise(GenCode::Argument, "Superclass must be a class object", "superclass", {classObject});
  }
  cls_->supers.push_back(&o.classRep());
  inherit(cls_, &o.classRep());
  return *this;
}

ClassBuilder& ClassBuilder::var(std::string_view name, Vis vis) {
  Member& m = addMember(cls_, name, Member::Kind::Slot);
  m.vis = vis;
  m.slot = cls_->ownSlots++;  // counted among the own slots; placed by layOwnSlots
  return *this;
}

ClassBuilder& ClassBuilder::method(std::string_view name, MethodFn fn, unsigned flags, Vis vis) {
  Member& m = addMember(cls_, name, Member::Kind::Method);
  if (auto* plain = fn.target<Value (*)(ObjectView, Args&)>()) m.plainFn = *plain;
  m.fn = std::move(fn);
  m.flags = flags;
  m.vis = vis;
  return *this;
}

ClassBuilder& ClassBuilder::property(std::string_view name, Block block, bool assignable, Vis vis) {
  Member& m = addMember(cls_, name, Member::Kind::BlockProperty);
  m.block = std::move(block);
  m.assignable = assignable;
  m.vis = vis;
  return *this;
}

Value defineClass(std::string_view name, const std::function<void(ClassBuilder&)>& define) {
  Symbol sym(name);
  const detail::SymbolRep* entry = detail::Access::rep(sym);
  // Registered classes are found without the lock: the entry is set once, after the class is
  // complete.
  if (const ClassRep* c = entry->cls.load(std::memory_order_acquire)) {
    return Value(objectRef(c->classObject));
  }
  std::lock_guard lock(classLock());
  if (const ClassRep* c = entry->cls.load(std::memory_order_relaxed)) {
    return Value(objectRef(c->classObject));
  }

  // Owned here until it is registered, so a definer that raises leaves nothing behind.
  auto cls = std::make_unique<ClassRep>();
  cls->name = std::string(name);
  ClassBuilder builder(cls.get());
  define(builder);
  layOwnSlots(*cls);
  // Objects reach the class's head by the class's own address (ObjectHead::classHead).
  assert(static_cast<const void*>(static_cast<const detail::ClassHead*>(cls.get())) == cls.get());
  cls->freezeLookup();
  resolveFallbacks(*cls);
  cls->classObject = detail::ObjectRep::make(cls.get(), true);

  const ClassRep* registered = cls.release();  // the registry keeps it from here on
  entry->cls.store(registered, std::memory_order_release);

  Value classObject(objectRef(registered->classObject));
  if (registered->find(symInitClass())) classObject.send(symInitClass());
  return classObject;
}

Value CLASSOBJECT(std::string_view name) {
  const detail::SymbolRep* entry = interned(name);
  const ClassRep* c = entry ? entry->cls.load(std::memory_order_acquire) : nullptr;
  return c ? Value(objectRef(c->classObject)) : Value();
}

// ------------------------------------------------------------------------------ objects

ObjectView::ObjectView(const Value& object) {
  if (!object.isObject()) raise(GenCode::Argument, "Object expected", "ObjectView", {object});
  rep_ = detail::objectRep(object);
  assert(detail::alive(rep_));
}

Object ObjectView::object() const noexcept {
  return objectRef(rep_);
}

const ClassRep& ObjectView::classRep() const noexcept {
  return *rep_->cls;
}
std::string_view ObjectView::className() const noexcept {
  return rep_->cls->name;
}
bool ObjectView::isClassObject() const noexcept {
  return rep_->isClass();
}
SyncLock& ObjectView::syncLock() const noexcept {
  return rep_->lock;
}

bool ObjectView::isDerivedFrom(std::string_view className) const noexcept {
  return findAncestor(rep_->cls, className) != nullptr;
}

SuperPart ObjectView::super(std::string_view className) const {
  const ClassRep* s = findAncestor(rep_->cls, className);
  if (!s || s == rep_->cls) {
    raise(GenCode::NoVar, "No superclass of that name", std::string(className), {Value(*this)});
  }
  return SuperPart(*this, s);
}

namespace {

// Whether code of class caller may reach a protected (or read-only) member m, found under sym.
// Beside the owner's subclasses, a superclass that declares the name itself reaches the
// override a subclass made of it: its code uses its own name, which the subclass now answers.
bool related(const ClassRep* caller, const Member& m, const Symbol& sym) {
  if (!caller) return false;
  if (caller->derivesFrom(m.owner)) return true;
  return m.owner->derivesFrom(caller) && caller->find(sym) != nullptr;
}

// Whether the member m, found under sym, may be read (or assigned) from where the send is made.
// as names the class whose methods ask (MemberAccess); null: the running activation's class.
bool visibleFrom(const Member& m, const Symbol& sym, bool assign, const ClassRep* const* as) {
  const ClassRep* caller = as ? *as : detail::runningClass();
  switch (m.vis) {
    case Vis::ReadOnly:
      return !assign || related(caller, m, sym);
    case Vis::Protected:
      return related(caller, m, sym);
    case Vis::Hidden:
      return caller == m.owner;
    case Vis::Exported:
      return true;
  }
  return false;
}

inline bool visible(const Member& m, const Symbol& sym, bool assign,
                    const ClassRep* const* as = nullptr) {
  return m.vis == Vis::Exported || visibleFrom(m, sym, assign, as);
}

[[noreturn]] void notVisible(ObjectView self, const Member& m, bool assign) {
  raise(assign && m.vis == Vis::ReadOnly ? GenCode::ReadOnly : GenCode::Visibility,
        assign && m.vis == Vis::ReadOnly ? "Member is read-only" : "Member is not visible",
        std::string(self.className()) + ":" + m.name, {Value(self)});
}

Value newInstance(const ClassRep* cls, Args& args) {
  Object obj = detail::ObjectRep::instance(cls);
  if (cls->find(symInit())) detail::dispatchIn(obj, cls, Msg(symInit()), args);
  return Value(obj);
}

inline Value call(ObjectView self, const Member& m, Args& args) {
  return m.plainFn ? m.plainFn(self, args) : m.fn(self, args);
}

// Runs a method of owner's on self in an activation of its own (frameName), under self's SYNC
// lock when sync; makeCall calls it.
template <class MakeCall>
inline Value runIn(ObjectView self, std::string_view frameName, const ClassRep* owner, bool sync,
                   MakeCall&& makeCall) {
  Activation act = detail::Access::enter(frameName, owner, 0);
  if (sync) {
    std::lock_guard lock(self.syncLock());
    return makeCall();
  }
  return makeCall();
}

inline Value run(ObjectView self, const Member& m, Args& args) {
  return runIn(self, m.frameName, m.owner, (m.flags & Sync) != 0,
               [&] { return call(self, m, args); });
}

// run for a method a lookup entry marks direct: its plain function, without asking.
inline Value runDirect(ObjectView self, const ClassRep::Lookup& e, Args& args) {
  return runIn(self, e.frameName, e.owner, e.sync, [&] { return e.plainFn(self, args); });
}

// Calls a method entry with the receiver the entry expects: the instance, or for class
// methods the class object.
Value invoke(ObjectView recv, const Member& m, Args& args) {
  if (m.flags & ClassMethod) {
    // Class objects live for the process.
    return run(detail::Access::view(recv.classRep().classObject), m, args);
  }
  return run(recv, m, args);
}

Value readMember(ObjectView self, const Member& m) {
  switch (m.kind) {
    case Member::Kind::Slot:
      return detail::Access::rep(self)->slots()[m.slot];
    case Member::Kind::Method: {
      Args none(nullptr, 0);
      return invoke(self, m, none);
    }
    case Member::Kind::BlockProperty:
      return (*m.block)(self);
  }
  return Value();
}

Value assignMember(ObjectView self, const Member& m, Value v) {
  switch (m.kind) {
    case Member::Kind::Slot:
      detail::Access::rep(self)->slots()[m.slot] = v;
      return v;
    case Member::Kind::Method: {
      if (!(m.flags & Assign)) {
        raise(GenCode::ReadOnly, "Member cannot be assigned",
              std::string(self.className()) + ":" + m.name, {Value(self), v});
      }
      Value* cell = &v;
      Args one(&cell, 1);
      return invoke(self, m, one);
    }
    case Member::Kind::BlockProperty:
      if (!m.assignable) {
        raise(GenCode::ReadOnly, "Member cannot be assigned",
              std::string(self.className()) + ":" + m.name, {Value(self), v});
      }
      return (*m.block)(self, v);
  }
  return v;
}

// Messages every object answers unless its class defines them itself.
bool builtin(ObjectView self, const Symbol& sym, Args& args, Value& result) {
  if (sym == symNew()) {
    result = newInstance(&self.classRep(), args);
  } else if (sym == symInit()) {
    result = Value(self);
  } else if (sym == symInitClass() || sym == symClassObject()) {
    result = Value(objectRef(self.classRep().classObject));
  } else if (sym == symClassName()) {
    result = Value(self.className());
  } else if (sym == symIsDerivedFrom()) {
    const Value& name = args.get(1);
    if (name.isObject()) {
      Object other = name.object();
      result = other.isClassObject() && self.classRep().derivesFrom(&other.classRep());
    } else {
      result = name.isString() && self.isDerivedFrom(name.str());
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

namespace detail {

namespace {

// Every send that is not the common case: a class object, a member read or assigned as a
// message, a member the sender may not see, the messages every object answers, no such message.
[[gnu::noinline]] Value dispatchRest(ObjectView obj, const Member* member, Msg m, Args& args) {
  // A class object answers its class methods only.
  if (member && obj.isClassObject() &&
      (member->kind != Member::Kind::Method || !(member->flags & ClassMethod))) {
    member = nullptr;
  }
  if (!member) {
    Value result;
    if (builtin(obj, m.sym, args, result)) return result;
    raise(GenCode::NoMethod, "Message not understood",
          std::string(obj.className()) + ":" + std::string(m.sym.name()), {Value(obj)});
  }
  if (!visible(*member, m.sym, false)) notVisible(obj, *member, false);
  if (member->kind != Member::Kind::Method) {
    // A member sent as a message: no argument reads it, an argument assigns it.
    if (args.count() == 0) return readMember(obj, *member);
    if (!visible(*member, m.sym, true)) notVisible(obj, *member, true);
    return assignMember(obj, *member, args[1]);
  }
  return invoke(obj, *member, args);
}

// The common case inline: an exported method of an instance.
[[gnu::always_inline]] inline Value dispatch(ObjectView obj, const ClassRep* start, const Msg& m,
                                             Args& args) {
  // Every send passes here: the call holds its receiver, so a method that drops the last other
  // reference to its object (the slot it was reached through, say) still runs on a live one.
  detail::ReceiverHold hold(detail::Access::rep(obj));
  detail::setLineHere(m.line);
  const ClassRep::Lookup& e = start->entry(m.sym);
  if (!e.direct || obj.isClassObject()) [[unlikely]] {
    return dispatchRest(obj, start->find(m.sym), m, args);
  }
  return runDirect(obj, e, args);
}

}  // namespace

Value dispatchIn(ObjectView obj, const ClassRep* start, Msg m, Args& args) {
  return dispatch(obj, start, m, args);
}

Value sendValue(const Value& recv, Msg m, Args& args) {
  if (!recv.isObject()) {
    detail::setLineHere(m.line);
    raise(GenCode::NoMethod, "Message sent to a value that is not an object",
          std::string(m.sym.name()), {recv});
  }
  // recv keeps the object alive until the dispatch holds it for the call.
  detail::ObjectRep* rep = detail::objectRep(recv);
  return dispatch(detail::Access::view(rep), rep->cls, m, args);
}

}  // namespace detail

Value ObjectView::sendArgs(Msg m, Args& args) const {
  return detail::dispatch(*this, rep_->cls, m, args);
}

namespace {

Value getMember(ObjectView self, Msg m, const ClassRep* const* as) {
  detail::ObjectRep* rep = detail::Access::rep(self);
  // A method the read runs (a property, getNoIVar) may drop the last other reference.
  detail::ReceiverHold hold(rep);
  detail::setLineHere(m.line);
  const Member* member = rep->cls->find(m.sym);
  if (!member && rep->cls->getNoIVar) {
    Value name(m.sym.name());
    Value* cell = &name;
    Args one(&cell, 1);
    return invoke(self, *rep->cls->getNoIVar, one);
  }
  if (!member || (rep->isClass() && !(member->flags & ClassMethod))) {
    raise(GenCode::NoVar, "Member not found",
          std::string(self.className()) + ":" + std::string(m.sym.name()), {Value(self)});
  }
  if (!visible(*member, m.sym, false, as)) notVisible(self, *member, false);
  return readMember(self, *member);
}

Value setMember(ObjectView self, Msg m, Value v, const ClassRep* const* as) {
  detail::ObjectRep* rep = detail::Access::rep(self);
  // A method the assignment runs (a property, setNoIVar) may drop the last other reference.
  detail::ReceiverHold hold(rep);
  detail::setLineHere(m.line);
  const Member* member = rep->cls->find(m.sym);
  if (!member && rep->cls->setNoIVar) {
    Value name(m.sym.name());
    Value* cells[2] = {&name, &v};
    Args two(cells, 2);
    invoke(self, *rep->cls->setNoIVar, two);
    return v;
  }
  if (!member || rep->isClass()) {
    raise(GenCode::NoVar, "Member not found",
          std::string(self.className()) + ":" + std::string(m.sym.name()), {Value(self), v});
  }
  if (!visible(*member, m.sym, true, as)) notVisible(self, *member, true);
  return assignMember(self, *member, std::move(v));
}

Value& memberVariable(ObjectView self, Symbol sym, const ClassRep* const* as) {
  detail::ObjectRep* rep = detail::Access::rep(self);
  const Member* member = rep->cls->find(sym);
  if (!member || member->kind != Member::Kind::Slot || rep->isClass()) {
    raise(GenCode::NoVar, "Instance variable not found",
          std::string(self.className()) + ":" + std::string(sym.name()), {Value(self)});
  }
  if (!visible(*member, sym, true, as)) notVisible(self, *member, true);
  return rep->slots()[member->slot];
}

}  // namespace

Value ObjectView::get(Msg m) const {
  return getMember(*this, m, nullptr);
}

Value ObjectView::set(Msg m, Value v) const {
  return setMember(*this, m, std::move(v), nullptr);
}

Value& ObjectView::ivar(Symbol sym) const {
  return memberVariable(*this, sym, nullptr);
}

Value& MemberAccess::ivar(ObjectView obj, Symbol member) const {
  return memberVariable(obj, member, &cls_);
}

Value MemberAccess::get(ObjectView obj, Msg member) const {
  return getMember(obj, member, &cls_);
}

Value MemberAccess::set(ObjectView obj, Msg member, Value v) const {
  return setMember(obj, member, std::move(v), &cls_);
}

bool ISMETHOD(const Value& obj, std::string_view name) {
  if (!obj.isObject()) return false;
  Object o = obj.object();
  const detail::SymbolRep* entry = interned(name);
  if (!entry) return false;  // a name never interned is no member of any class
  Symbol sym = detail::Access::symbol(entry);
  const Member* m = o.classRep().find(sym);
  if (m) return m->kind == Member::Kind::Method;
  return sym == symNew() || sym == symInit() || sym == symInitClass() || sym == symClassName() ||
         sym == symIsDerivedFrom() || sym == symClassObject();
}

}  // namespace core
