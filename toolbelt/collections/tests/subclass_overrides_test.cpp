// Applications derive from the collection classes and override their methods and members: a
// method that reaches another method or a member of its object must reach the subclass's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/arraykonverter.h>
#include <rigprobe/toolbelt/arraylist.h>
#include <rigprobe/toolbelt/arrayqueue.h>
#include <rigprobe/toolbelt/arrayservice.h>
#include <rigprobe/toolbelt/dynamicobject.h>
#include <rigprobe/toolbelt/tokenlist.h>

using namespace core;
namespace fs = std::filesystem;

namespace {

// The text form with the quotes around strings left out, for compact expectations.
std::string show(const Value& v) {
  // Every double quote is dropped, also one inside a string, so expectations are written without
  // quotes.
  std::string text(VAR2CHAR(v).str());
  std::erase(text, '"');
  return text;
}

// One row: the subclass member to declare, the calls made on the subclass, and the text they must
// give.
struct Case {
  const char* overridden;                       // the method or member the subclass replaces
  std::function<void(ClassBuilder&)> override;  // declares it, after naming the superclass
  const char* call;                             // what the row does, in words
  std::function<Value(const Value& obj)> run;   // does it on a new instance (or the class)
  const char* expected;                         // show() of the result, or "raised: ..."
};

// Default receiver of a row: an instance made with no init arguments.
Value newInstance(const Value& cls) {
  return newObject(cls);
}

// Derives base once per row, as an application would, and checks what the call gives there.
void expectOverridesReached(const std::string& baseName, const Value& base,
                            std::initializer_list<Case> cases,
                            const std::function<Value(const Value&)>& make = newInstance) {
  // Counts rows so each derived class gets a name of its own, such as ArrayListOverride2 for the
  // second ArrayList row.
  int row = 0;
  for (const Case& c : cases) {
    const Value cls =
        defineClass(baseName + "Override" + std::to_string(++row), [&](ClassBuilder& b) {
          b.superclass(base);
          c.override(b);
        });
    std::string got;
    try {
      // make turns the row's class into the receiver: a new instance, or the class itself for rows
      // of class methods.
      got = show(c.run(make(cls)));
    } catch (const ErrorException& e) {
      // A raised error becomes "raised: " plus its description, so failing rows compare text like
      // the others.
      got = "raised: " + std::string(e.error().get("description").str());
    }
    // On a mismatch the message names the replaced member and the calls of the row.
    EXPECT_EQ(got, c.expected) << c.overridden << " overridden, " << c.call;
  }
}

Value filled(const Value& list, std::initializer_list<Value> values) {
  // Values are added in the order given; the same list is returned so that calls can chain onto
  // it.
  for (const Value& v : values) list.send("add", v);
  return list;
}

// A subclass method that assigns a member of the superclass.
void adopter(ClassBuilder& b, const char* member) {
  // The lambda keeps its own copy of the name, because it runs long after adopter returns.
  b.method("adopt", [member = std::string(member)](ObjectView self, Args& a) {
    // a[1] is the first argument; self is returned so a further send can follow, as in
    // adopt(...).send("add", 9).
    self.set(member, a[1]);
    return Value(self);
  });
}

// A folder of its own with the files and folders named (a name ending in "/" is a folder).
class ScratchFolder {
 public:
  explicit ScratchFolder(std::initializer_list<const char*> entries) {
    // mkdtemp fills in the XXXXXX of pattern in place and creates the folder, so pattern is the
    // path on success; otherwise path stays empty.
    std::string pattern = (fs::temp_directory_path() / "overrides-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    for (std::string entry : entries) {
      // A folder entry must come before the files in it: the ofstream below does not create
      // missing folders.
      if (entry.back() == '/') {
        fs::create_directories(path + "/" + entry);
      } else {
        // Each file gets the one byte "x"; the temporary stream closes it at the end of the
        // statement.
        std::ofstream(path + "/" + entry) << "x";
      }
    }
  }
  // Removes the folder with everything in it.
  ~ScratchFolder() { fs::remove_all(path); }
  std::string path;
};

}  // namespace

TEST(ArrayListSubclass, MethodsReachTheOverrides) {
  expectOverridesReached(
      "ArrayList", toolbelt::ARRAYLIST(),
      {
          {"scan",
           [](ClassBuilder& b) {
             // scan answers the count whatever it is asked, 3 for a, b and c, so a peek that
             // reaches it answers the third element "c".
             b.method("scan", [](ObjectView self, Args&) { return self.send("count"); });
           },
           "peek(z) on a, b, c",
           [](const Value& l) {
             return filled(l, {"a", "b", "c"}).send("peek", "z");
           },
           "c"},
          {"aList (assigned by the subclass)", [](ClassBuilder& b) { adopter(b, "aList"); },
           "adopt({7, 8}), add(9), clone()",
           [](const Value& l) {
             // add appends to the array the subclass assigned, so the clone reads {7, 8, 9}.
             l.send("adopt", Array{7, 8}).send("add", 9);
             return l.send("clone");
           },
           "{7, 8, 9}"},
          {"aList (declared again, exported)", [](ClassBuilder& b) { b.var("aList"); },
           "add(1), peek(1), aList",
           [](const Value& l) {
             // The declaration again makes aList readable from outside, and peek(1) still finds
             // the element added through it.
             return Array{filled(l, {1}).send("peek", 1), l.get("aList")};
           },
           "{1, {1}}"},
      });
}

TEST(ArrayQueueSubclass, MethodsReachTheOverrides) {
  expectOverridesReached(
      "ArrayQueue", toolbelt::ARRAYQUEUE(),
      {
          {"aQueue (assigned by the subclass)", [](ClassBuilder& b) { adopter(b, "aQueue"); },
           "adopt({7, 8}), get(), empty()",
           [](const Value& q) {
             // get takes 7 from the front; 8 is left, so empty answers .F.
             q.send("adopt", Array{7, 8});
             return Array{q.send("get"), q.send("empty")};
           },
           "{7, .F.}"},
          // put and get reach the queue through the property, also past the array's first room.
          {"aQueue (a property of the subclass)",
           [](ClassBuilder& b) {
             b.var("kept");
             b.property(
                 "aQueue",
                 [](ObjectView self, Args& a) {
                   // Called with no arguments the property reads; with one it stores the new array
                   // in kept.
                   if (a.count() == 0) return self.get("kept");
                   self.set("kept", a[1]);
                   return a[1];
                 },
                 true, Vis::Protected);
           },
           "put(1) to put(5), get(), get(), kept",
           [](const Value& q) {
             for (int i = 1; i <= 5; ++i) q.send("put", i);
             // Two gets take 1 and 2 from the front, and kept shows that {3, 4, 5} stayed in the
             // property.
             return Array{q.send("get"), q.send("get"), q.get("kept")};
           },
           "{1, 2, {3, 4, 5}}"},
          // init reaches the zvObj part's init, never the subclass's init again.
          {"init (calling ArrayQueue's)",
           [](ClassBuilder& b) {
             b.var("nInits");
             b.method("init", [](ObjectView self, Args&) {
               // nInits is NIL on the first call, so it counts 1, 2, …; the expected 1 shows that
               // init ran exactly once on new.
               self.set("nInits",
                        self.get("nInits").isNil() ? Value(1) : self.get("nInits") + Value(1));
               return self.super("ArrayQueue").send("init");
             });
           },
           "new, put(1), get()",
           [](const Value& q) {
             q.send("put", 1);
             return Array{q.get("nInits"), q.send("get")};
           },
           "{1, 1}"},
      });
}

namespace {

// Finds the token also when it comes with the prefix "x-".
Value prefixedScan(ObjectView self, Args& a) {
  Value token = a[1];
  // Only a string with the prefix loses it, so "x-name" searches for "name"; other keys pass
  // unchanged.
  if (token.isString() && token.str().starts_with("x-")) token = Value(token.str().substr(2));
  return self.super("TokenList").send("scan", token);
}

}  // namespace

TEST(TokenListSubclass, MethodsReachTheOverrides) {
  // One declaration serves the three scan rows, each proving that another method finds its pair
  // through it.
  const auto prefixed = [](ClassBuilder& b) { b.method("scan", prefixedScan); };
  expectOverridesReached(
      "TokenList", toolbelt::TOKENLIST(),
      {
          {"scan", prefixed, "add(name, 1), get(x-name)",
           [](const Value& l) { return l.send("add", "name", 1).send("get", "x-name"); }, "1"},
          {"scan", prefixed, "add(name, 1), set(x-name, 2)",
           [](const Value& l) {
             // set finds "x-name" through the override and changes the existing pair instead of
             // adding one.
             return l.send("add", "name", 1).send("set", "x-name", 2).get("aList");
           },
           "{{name, 2}}"},
          {"scan", prefixed, "add(name, 1), add(other, 2), del(x-name)",
           [](const Value& l) {
             return l.send("add", "name", 1)
                 .send("add", "other", 2)
                 .send("del", "x-name")
                 .get("aList");
           },
           "{{other, 2}}"},
          {"add",
           [](ClassBuilder& b) {
             b.method("add", [](ObjectView self, Args& a) {
               // Each added value is multiplied by 10, so set of a missing key, which adds through
               // add, stores {k, 10}.
               return self.super("TokenList").send("add", a[1], a[2] * Value(10));
             });
           },
           "set(k, 1) of a missing key",
           [](const Value& l) { return l.send("set", "k", 1).get("aList"); }, "{{k, 10}}"},
          {"clone",
           [](ClassBuilder& b) {
             b.method("clone", [](ObjectView self, Args&) {
               Value pairs = self.super("TokenList").send("clone");
               // The extra pair is added to the copy, and cloneList builds its new list from it.
               pairs.array().add(Array{"extra", 0});
               return pairs;
             });
           },
           "add(k, 1), cloneList()",
           [](const Value& l) { return l.send("add", "k", 1).send("cloneList").get("aList"); },
           "{{k, 1}, {extra, 0}}"},
          {"new (sent to an instance)",
           [](ClassBuilder& b) {
             b.method("new", [](ObjectView self, Args& a) {
               // Makes an instance of the receiver's class with the two arguments cloneList
               // passes, and adds a marker pair to it.
               Value copy = newObject(Value(self).send("classObject"), a[1], a[2]);
               return copy.send("add", "copied", 1);
             });
           },
           "add(k, 1), cloneList()",
           [](const Value& l) { return l.send("add", "k", 1).send("cloneList").get("aList"); },
           "{{k, 1}, {copied, 1}}"},
          {"caseSensitive (a property answering true)",
           [](ClassBuilder& b) {
             // The property answers true, so "Name" is stored as given and "name" is not found.
             b.property("caseSensitive", [](ObjectView, Args&) { return Value(true); });
           },
           "add(Name, 1), get(name), get(Name)",
           [](const Value& l) {
             l.send("add", "Name", 1);
             return Array{l.get("aList"), l.send("get", "name"), l.send("get", "Name")};
           },
           "{{{Name, 1}}, NIL, 1}"},
      });
}

TEST(DynamicObjectSubclass, MemberAccessReachesTheOverrides) {
  expectOverridesReached(
      "DynamicObject", toolbelt::DYNAMICOBJECT(),
      {
          {"setNoIVar",
           [](ClassBuilder& b) {
             b.method("setNoIVar", [](ObjectView self, Args& a) {
               // The unknown member colour is stored through setNoIVar, so "red" reads back as
               // "RED".
               return self.super("DynamicObject").send("setNoIVar", a[1], UPPER(a[2]));
             });
           },
           "colour := red, colour",
           [](const Value& o) {
             o.set("colour", "red");
             return o.get("colour");
           },
           "RED"},
          {"getNoIVar",
           [](ClassBuilder& b) {
             b.method("getNoIVar", [](ObjectView self, Args& a) {
               const Value v = self.super("DynamicObject").send("getNoIVar", a[1]);
               // A member never assigned reads as NIL from the base, which the override turns into
               // "none".
               return v.isNil() ? Value("none") : v;
             });
           },
           "missing", [](const Value& o) { return o.get("missing"); }, "none"},
      });
}

TEST(ooArrayServiceSubclass, MethodsReachTheOverrides) {
  const ScratchFolder folder(
      {"keep.txt", "skip.txt", "sub/", "sub/f.txt", "skipdir/", "skipdir/g.txt"});
  // Copied so that the lambdas can capture the path by value.
  const std::string root = folder.path;
  expectOverridesReached(
      "ooArrayService", toolbelt::OOARRAYSERVICE(),
      {
          {"scan",
           [](ClassBuilder& b) { b.method("scan", [](ObjectView, Args&) { return Value(2); }); },
           "peek(z) on a, b, c",
           [](const Value& l) {
             // scan always answers 2, so peek answers the second element "b".
             return filled(l, {"a", "b", "c"}).send("peek", "z");
           },
           "b"},
          {"excludedItem",
           [](ClassBuilder& b) {
             b.method("excludedItem",
                      [](ObjectView, Args& a) { return Value(a[1].str().starts_with("skip")); });
           },
           "directory(root/*.*), the names",
           [root](const Value& l) {
             l.send("directory", root + "/*.*");
             Array names;
             // Each item is an array whose first element is the entry's name.
             for (const Value& entry : l.send("items").array()) names.add(entry.array().at(1));
             return names;
           },
           "{keep.txt}"},
          {"directorySub",
           [](ClassBuilder& b) {
             b.method("directorySub", [](ObjectView self, Args& a) {
               // For skipdir the override answers the data gathered so far without descending, so
               // g.txt never appears.
               if (a[1].str().ends_with("/skipdir")) return self.get("aData");
               return self.super("ooArrayService").send("directorySub", a[1]);
             });
           },
           "directorySub(root), paths without root",
           [root](const Value& l) {
             l.send("directorySub", root);
             Array names;
             // Strips root so that the expectation does not depend on the temporary folder's name.
             for (const Value& p : l.send("items").array()) names.add(p.str().substr(root.size()));
             // Sorted because the order of a directory listing is not fixed.
             return ASORT(Value(names));
           },
           "{/keep.txt, /skip.txt, /sub/f.txt}"},
          {"oParent (assigned by the subclass)", [](ClassBuilder& b) { adopter(b, "oParent"); },
           "adopt(owner), parent()",
           [](const Value& l) { return l.send("adopt", "owner").send("parent"); }, "owner"},
          {"recno (a property counting its assignments)",
           [](ClassBuilder& b) {
             b.var("nCursor");
             b.var("nMoves");
             b.property("recno", [](ObjectView self, Args& a) {
               // Read with no arguments; every assignment, including those the base makes, bumps
               // nMoves.
               if (a.count() == 0) return self.get("nCursor");
               self.set("nMoves",
                        self.get("nMoves").isNil() ? Value(1) : self.get("nMoves") + Value(1));
               return self.set("nCursor", a[1]);
             });
           },
           "add(a), add(b), add(c), recno := 0, goForward()",
           [](const Value& l) {
             filled(l, {"a", "b", "c"}).set("recno", 0);
             // goForward answers "b", the element at the new cursor 2; nMoves shows that the base
             // also moves the cursor through the property.
             return Array{l.send("goForward"), l.get("nCursor"), l.get("nMoves")};
           },
           "{b, 2, 7}"},
      });
}

namespace {

// Writes an empty array as a NIL leaf.
Value emptyAsNil(ObjectView cls, Args& a) {
  // Only an empty array gets this text; everything else is left to the base.
  if (a[1].isArray() && a[1].array().empty()) return Value("{<U:NIL>}");
  return cls.super("ArrayKonverter").send("arrayToString", a[1]);
}

// Marks every level but the outermost with a last element "inner".
Value markInnerLevels(ObjectView cls, Args& a) {
  // ref passes the read position by reference, so the base advances the caller's position past
  // this level.
  Value level = cls.super("ArrayKonverter").send("_stringToArray", a[1], ref(a[2]), a[3]);
  // A level read with a parent state gets "inner" as its last element.
  if (!a[3].isNil()) level.array().add("inner");
  return level;
}

}  // namespace

TEST(ArrayKonverterSubclass, ClassMethodsReachTheOverrides) {
  const auto writer = [](ClassBuilder& b) { b.classMethod("arrayToString", emptyAsNil); };
  const auto reader = [](ClassBuilder& b) { b.classMethod("_stringToArray", markInnerLevels); };
  // The last argument makes every row use the class object itself, since the messages are class
  // methods.
  expectOverridesReached(
      "ArrayKonverter", toolbelt::ARRAYKONVERTER(),
      {
          {"arrayToString", writer, "arrayToString({1, {}, {{}}})",
           [](const Value& k) {
             // The expected text shows that the nested empty arrays are also written by the
             // override, not only the outer one.
             return k.send("arrayToString", Array{1, Array{}, Array{Array{}}});
           },
           "{<N:1>,{<U:NIL>},{{<U:NIL>}}}"},
          {"arrayToString", writer, "arrayToString of an array holding one that holds it",
           [](const Value& k) {
             // outer holds inner and inner holds outer, a cycle the writer must refuse.
             Array outer{1}, inner{2};
             outer.add(Value(inner));
             inner.add(Value(outer));
             struct Unlink {
               Array& a;
               // Empties inner when the lambda ends, also when the send raises, so the two arrays
               // no longer hold each other.
               ~Unlink() { core::ASIZE(core::Value(a), 0); }
             } unlink{inner};
             return k.send("arrayToString", Value(outer));
           },
           "raised: Array contains itself"},
          {"_stringToArray", reader, "stringToArray({<N:1>,{<N:2>}})",
           [](const Value& k) { return k.send("stringToArray", "{<N:1>,{<N:2>}}"); },
           "{1, {2, inner}, inner}"},
          {"_stringToArray", reader, "stringToArray({<N:1>,{{}}}) with the text ending early",
           [](const Value& k) { return k.send("stringToArray", "{<N:1>,{{"); },
           "{1, {{inner}, inner}, inner}"},
      },
      [](const Value& cls) { return cls; });
}
