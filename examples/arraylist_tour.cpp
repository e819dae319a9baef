// A tour of the value core through ArrayList: make a list, add, scan, and catch a failure.
#include <cstdio>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/arraylist.h>

using core::Value;

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s (no arguments)\n", argv[0]);
    return 2;
  }
  Value list = toolbelt::ARRAYLIST().send("new");
  list.send("add", "apple");
  list.send("add", 42);
  list.send("add", "cherry", 1);  // insert at position 1

  Value pos = list.send("scan", 42);
  Value big = list.send("peek", core::Block([](core::Args& a) {
                          return Value(a[1].isNumeric() && a[1] > Value(40));
                        }));
  std::printf("list %s: 42 at %s, first number above 40 is %s\n",
              core::VAR2CHAR(list.send("clone")).string().c_str(),
              core::VAR2CHAR(pos).string().c_str(), core::VAR2CHAR(big).string().c_str());

  // The breaking handler turns the failure into a recovery with the ErrorObject.
  Value message = core::guardedCall([&] { return list.send("del", 99); },
                                    [](Value& oErr) { return oErr.get("description"); });
  std::printf("del 99 failed: %s\n", message.string().c_str());

  // Without a handler the same failure is an ordinary C++ exception.
  try {
    list.send("del", 99);
  } catch (const core::ErrorException& e) {
    std::printf("as an exception: %s\n", e.what());
  }
  return 0;
}
