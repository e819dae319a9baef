// zvTemp and CURPATHTEMP: where the application keeps its temporary files.
#include <string>
#include <utility>

#include <rigprobe/core/app.h>
#include <rigprobe/core/files.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/text.h>
#include <rigprobe/core/tools.h>
#include <rigprobe/toolbelt/temppath.h>

namespace toolbelt {

namespace {

const char kAppTempFolder[] = "kqtemp";

std::string joinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string pathName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The class methods reach each other by sending to the class they were sent to, so that a
// subclass's override of any of them takes effect.

// Beside the program, or below the current directory on a developer's machine ("ZVDEV").
std::string appTemp(core::ObjectView cls, bool trailing) {
  std::string path =
      core::GETENV("ZVDEV").str().empty()
          ? std::string(cls.send("PathName", core::APPNAME(true)).str()) + kAppTempFolder
          : joinPath(std::string(CURPATHTEMP().str()), kAppTempFolder);
  if (trailing) path += '/';
  return path;
}

// TEMP counts only when a file can really be created in it; the probe never stays behind.
bool acceptsFiles(const std::string& dir) {
  if (!core::FEXISTS(dir, "D") && !core::CREATEDIR(dir)) return false;
  const core::Value probe = core::TEMPFILE(dir, "zvo");
  if (probe.str().empty() || !core::FEXISTS(probe)) return false;
  core::FERASE(probe);
  return true;
}

std::string getRootTemp(core::ObjectView cls) {
  std::string root(cls.send("appTemp").str());
  const std::string env(cls.send("envTemp").str());
  if (!env.empty() && acceptsFiles(env)) root = env;
  root = std::string(core::ALLTRIM(core::Value(root)).str());
  if (root.size() > 1 && root.back() == '/') root.pop_back();  // "/" itself stays the root
  if (!core::FEXISTS(root, "D")) core::CREATEDIR(root);        // a failure shows when callers write
  return root;
}

// The main form may dictate a per-user path; it is passed on exactly as the form gives it.
core::Value userTempPath() {
  const core::Value form = core::GETAPPLICATION().get("mainForm");
  if (!core::ISMETHOD(form, "userTempPath")) return core::Value();
  return form.send("userTempPath");
}

core::Value getTempPath(core::ObjectView cls) {
  const core::Value root = cls.send("getRootTemp");  // ensured on every call, also when not used
  const core::Value user = userTempPath();
  if (user.isString() && !user.str().empty()) return user;
  return root;
}

using Method = core::Value (*)(core::ObjectView, core::Args&);

core::Value pathNameMethod(core::ObjectView, core::Args& a) {
  return core::Value(pathName(a.get(1).str()));
}
core::Value appTempMethod(core::ObjectView cls, core::Args& a) {
  return core::Value(appTemp(cls, a.get(1).isTrue()));
}
core::Value appTempFileMethod(core::ObjectView cls, core::Args& a) {
  std::string name = std::string(cls.send("appTemp").str()) +
                     std::string(core::UUIDTOCHAR(core::UUIDCREATE()).str());
  if (!a.get(1).isNil()) name += "." + std::string(a.get(1).str());
  return core::Value(name);
}
core::Value envTempMethod(core::ObjectView, core::Args&) {
  return core::Value(core::userTempDir());
}
core::Value getRootTempMethod(core::ObjectView cls, core::Args&) {
  return core::Value(getRootTemp(cls));
}
core::Value getTempPathMethod(core::ObjectView cls, core::Args&) {
  return getTempPath(cls);
}
core::Value nothing(core::ObjectView self, core::Args&) {
  return self;
}

}  // namespace

core::Value CURPATHTEMP() {
  return core::CURDIR();
}

core::Value ZVTEMP() {
  return core::defineClass("zvTemp", [](core::ClassBuilder& c) {
    const std::pair<const char*, Method> classMethods[] = {
        {"PathName", pathNameMethod},       {"appTemp", appTempMethod},
        {"appTempFile", appTempFileMethod}, {"envTemp", envTempMethod},
        {"getRootTemp", getRootTempMethod}, {"getTempPath", getTempPathMethod},
    };
    for (const auto& [name, fn] : classMethods) c.classMethod(name, fn);
    c.method("init", nothing);
    c.classMethod("initClass", nothing);
  });
}

}  // namespace toolbelt
