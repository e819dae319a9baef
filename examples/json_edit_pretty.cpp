// Reads a JSON file, sets one property of the top-level object and prints the result pretty.
//
//   json_edit_pretty FILE KEY VALUE
//
// VALUE is read as JSON when it is JSON (42, true, [1,2], "text"), else taken as plain text.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: " << argv[0] << " FILE KEY VALUE\n";
    return 2;
  }
  // A file that does not open and one that opens but does not read (a directory) leave errno.
  errno = 0;
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || errno != 0) {
    std::cerr << argv[1] << ": cannot read: " << std::strerror(errno) << "\n";
    return 1;
  }

  core::Value lError;
  const core::Value doc = jsonkit::JSON_UNSERIALIZE(core::Value(text.str()), &lError);
  if (lError.isTrue() || !doc.isObject()) {
    std::cerr << argv[1] << ": not a JSON object\n";
    return 1;
  }
  core::Value valueError;
  core::Value value = jsonkit::JSON_UNSERIALIZE(core::Value(argv[3]), &valueError);
  if (valueError.isTrue()) value = core::Value(argv[3]);
  doc.send("set_prop", argv[2], value);

  std::cout << jsonkit::JSON_PRETTY_OUT(jsonkit::JSON_SERIALIZE(doc)).str() << "\n";
  return 0;
}
