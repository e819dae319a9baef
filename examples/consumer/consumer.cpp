// An outside application built against the installed libraries: one call into each of them,
// checked, so that a wrong link or a missing library fails the build or the run.
#include <cstdio>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>
#include <rigprobe/procrun/procrun.h>
#include <rigprobe/toolbelt/arraylist.h>

int main() {
  core::Value list = toolbelt::ARRAYLIST().send("new");
  list.send("add", "apple");
  list.send("add", 42);
  const std::string json = jsonkit::JSON_SERIALIZE(list.send("clone")).string();
  const bool ran = procrun::RUNPROC("/bin/true", {}, {}, {}, true).logical();
  std::printf("headers %s; toolbelt + jsonkit: %s; procrun ran /bin/true: %s\n",
              RIGPROBE_VERSION_STRING, json.c_str(), ran ? "yes" : "no");
  return json == "[\"apple\",42]" && ran ? 0 : 1;
}
