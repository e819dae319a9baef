// A guarded JSON operation that fails: ooJsonParser asks whether to send an error report (on the
// terminal, or in a box when a display is there) and hands the report to the main form, which
// here prints it. Answer No to see the report text, Yes to see the report event arrive.
#include <iostream>

#include <rigprobe/core/app.h>
#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/facades.h>

namespace {

// The application's main form: shows what it is told.
core::Value mainForm() {
  const core::Value cls = core::defineClass("ExampleMainForm", [](core::ClassBuilder& c) {
    c.method("appInfo", [](core::ObjectView, core::Args& a) {
      std::cout << core::ansiToUtf8(a[1].str()) << "\n";
      return core::Value();
    });
  });
  return core::newObject(cls);
}

// A value of the application's own that cannot write itself.
core::Value brokenRecord() {
  const core::Value cls = core::defineClass("ExampleBrokenRecord", [](core::ClassBuilder& c) {
    c.method("json_escape_self", [](core::ObjectView, core::Args&) -> core::Value {
      core::raise(core::GenCode::Argument, "Datensatz ist unvollst\xe4ndig", "json_escape_self");
    });
  });
  return core::newObject(cls);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::cerr << "usage: " << argv[0] << " (no arguments)\n";
    return 2;
  }
  core::GETAPPLICATION().set("mainForm", mainForm());
  const core::Value text =
      jsonkit::OOJSONPARSER().send("serialize", core::Array{"Kunde", 42, brokenRecord()});
  std::cout << "serialize returned \"" << text.str() << "\"\n";

  core::Value mp1, mp2, target;
  const core::Value event = core::APPEVENT(mp1, mp2, target, std::chrono::milliseconds(0));
  if (event == core::Value(jsonkit::kJsonReportEvent)) {
    std::cout << "report event posted:\n" << core::ansiToUtf8(mp1.send("toString").str()) << "\n";
  }
  return 0;
}
