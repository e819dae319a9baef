// The process's application object: one instance, made on first use, that names the main form.
#include <rigprobe/core/app.h>
#include <rigprobe/core/klass.h>

namespace core {

namespace {

Value applicationClass() {
  return defineClass("Application", [](ClassBuilder& c) {
    c.var("mainForm");
    c.var("cargo");
  });
}

}  // namespace

Value GETAPPLICATION() {
  // Kept to the end of the process: forms may still be read while other statics go away.
  static const Value* app = new Value(newObject(applicationClass()));
  return *app;
}

}  // namespace core
