/*
 * Tests for TokenList, each on a fresh list built by newList. They check how the case mode decides
 * the stored key and the matching, that duplicates answer the first pair, and the add flag of set.
 * They also check nil against missing keys, filtering by stored key, adopted arrays used as given,
 * and how clear and the clones share or copy. The last tests cover errors from the value core, the
 * lock being released after a failing block, and two concurrent sets of one key.
 */
#include <rigprobe/toolbelt/tokenlist.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <rigprobe/core/core.h>

using namespace core;

namespace {

// Arguments left NIL take init's defaults: case-insensitive (false) and a new empty array of
// pairs.
Value newList(const Value& caseSensitive = Value(), const Value& pairs = Value()) {
  return newObject(toolbelt::TOKENLIST(), caseSensitive, pairs);
}

// The text form with the quotes around strings left out, for compact expectations.
std::string show(const Value& v) {
  // Every double quote is dropped, also one inside a string, so expectations are written without
  // quotes.
  std::string text = VAR2CHAR(v).string();
  std::erase(text, '"');
  return text;
}

// Reads aList directly, so it counts stored pairs without going through scan or get.
std::size_t pairCount(const Value& list) {
  return list.get("aList").array().size();
}

}  // namespace

TEST(TokenList, CaseModeDecidesStoredKeyAndMatching) {
  struct Case {
    const char* name;
    Value caseSensitive;
    const char* storedKey;
    const char* lookup;
    Value expected;
  } cases[] = {
      {"default lower-cases on add", Value(), "name", "NAME", 1},
      {"default finds the stored form", Value(), "name", "name", 1},
      {"false as default", false, "name", "nAmE", 1},
      {"sensitive keeps the key", true, "Name", "Name", 1},
      {"sensitive misses other case", true, "Name", "name", Value()},
  };
  for (const auto& c : cases) {
    Value list = newList(c.caseSensitive);
    list.send("add", "Name", 1);
    // at(1).at(1) is the key of the first pair, i.e. the stored form: by default "Name" is stored
    // as "name", and a lookup of "NAME" is lower-cased too and finds 1.
    EXPECT_EQ(list.get("aList").array().at(1).array().at(1), Value(c.storedKey)) << c.name;
    EXPECT_EQ(list.send("get", c.lookup), c.expected) << c.name;
  }
}

TEST(TokenList, DuplicateKeysAnswerTheFirstPair) {
  Value list = newList();
  // By default both keys are stored as "k", giving two pairs; scan stops at the first, so get
  // answers 1 until del removes that pair, and then answers 2.
  list.send("add", "k", 1).send("add", "K", 2);
  EXPECT_EQ(pairCount(list), 2u);
  EXPECT_EQ(list.send("get", "k"), Value(1));
  EXPECT_EQ(list.send("del", "k"), list);
  EXPECT_EQ(list.send("get", "k"), Value(2));
  // del of a key that scan cannot find leaves the pairs alone and still answers the list.
  EXPECT_EQ(list.send("del", "missing"), list);
  EXPECT_EQ(pairCount(list), 1u);
}

TEST(TokenList, SetChangesOrAddsByTheAddFlag) {
  struct Case {
    const char* name;
    const char* key;
    std::vector<Value> setArgs;  // value, lAdd
    const char* pairsAfter;
  } cases[] = {
      {"existing key keeps stored form", "ALPHA", {9}, "{{alpha, 9}, {beta, 2}}"},
      {"existing key with lAdd false still changes", "beta", {9, false}, "{{alpha, 1}, {beta, 9}}"},
      {"missing key, lAdd omitted adds", "Gamma", {3}, "{{alpha, 1}, {beta, 2}, {gamma, 3}}"},
      {"missing key, lAdd true adds", "gamma", {3, true}, "{{alpha, 1}, {beta, 2}, {gamma, 3}}"},
      {"missing key, lAdd false ignores", "gamma", {3, false}, "{{alpha, 1}, {beta, 2}}"},
  };
  for (const auto& c : cases) {
    Value list = newList();
    list.send("add", "Alpha", 1).send("add", "beta", 2);
    // The argument list is built to its exact length so that the rows with no lAdd really send set
    // without a third argument; set treats that like NIL and adds.
    ArgList args;
    args.add(c.key);
    for (const Value& v : c.setArgs) args.add(v);
    // "ALPHA" is lower-cased to "alpha", found at position 1, and only its value becomes 9; the
    // stored key keeps the form it was added with.
    EXPECT_EQ(list.object().sendArgs("set", args.args()), list) << c.name;
    EXPECT_EQ(show(list.get("aList")), c.pairsAfter) << c.name;
  }
}

TEST(TokenList, NilValueDiffersFromMissingKeyOnlyByScan) {
  Value list = newList();
  list.send("add", "a", 1).send("add", "none", Value());
  EXPECT_TRUE(list.send("get", "none").isNil());
  EXPECT_TRUE(list.send("get", "missing").isNil());
  // The pair with a NIL value is still found: "NONE" becomes "none" at position 2, while a missing
  // key answers 0.
  EXPECT_EQ(list.send("scan", "NONE"), Value(2));
  EXPECT_EQ(list.send("scan", "missing"), Value(0));
}

TEST(TokenList, ListFiltersByStoredKey) {
  Value list = newList();
  list.send("add", "Apple", 1).send("add", "Berry", 2).send("add", "avocado", 3);
  std::vector<std::string> seen;
  // The block gets the stored, lower-cased keys, so "Apple" and "avocado" both start with "a" and
  // their values 1 and 3 are collected in list order.
  Block startsWithA([&](Args& a) -> Value {
    seen.push_back(a[1].string());
    return LEFT(a[1], 1) == Value("a");
  });
  EXPECT_EQ(show(list.send("list", startsWithA)), "{1, 3}");
  EXPECT_EQ(seen, (std::vector<std::string>{"apple", "berry", "avocado"}));
  EXPECT_EQ(show(list.send("list")), "{1, 2, 3}");
}

TEST(TokenList, AdoptedPairsAreUsedAsGiven) {
  // Adopted pairs are not lower-cased, so "Alpha" never matches: every lookup is lower-cased to
  // "alpha". "BETA" becomes "beta" and finds 2.
  Value pairs(Array{Array{"Alpha", 1}, Array{"beta", 2}});
  Value list = newList(Value(), pairs);
  EXPECT_TRUE(list.send("get", "Alpha").isNil()) << "a key with capitals is never found";
  EXPECT_EQ(list.send("get", "BETA"), Value(2));
  EXPECT_EQ(show(list.send("list")), "{1, 2}");
  int visited = 0;
  list.send("evalList", Block([&](Args&) -> Value { return ++visited; }));
  EXPECT_EQ(visited, 2);
  list.send("add", "Gamma", 3);
  // add appended to the very array passed to init, so the caller's array grows from 2 to 3.
  EXPECT_EQ(pairs.array().size(), 3u) << "the caller's array itself is the list";
}

TEST(TokenList, ClearEmptiesTheArrayForEveryHolder) {
  Value pairs(Array{Array{"a", 1}});
  Value list = newList(Value(), pairs);
  // clone is taken before clear, so it keeps {{a, 1}} while clear shrinks the shared array to 0 in
  // place.
  Value before = list.send("clone");
  EXPECT_EQ(list.send("clear"), list);
  EXPECT_TRUE(list.send("empty").isTrue());
  EXPECT_EQ(pairs.array().size(), 0u);
  EXPECT_EQ(show(before), "{{a, 1}}");
}

TEST(TokenList, CloneCopiesPairsAndNestedArraysButSharesObjects) {
  Value inner(Array{1});
  Value obj = newList();
  Value list = newList();
  list.send("add", "arr", inner).send("add", "obj", obj);
  Value copy = list.send("clone");
  // Changes the copy of the nested array {1}; the original keeps 1, while the list object stored
  // under "obj" is the same object in both.
  copy.array().at(1).array().at(2).array().at(1) = 9;
  EXPECT_EQ(inner.array().at(1), Value(1));
  EXPECT_EQ(copy.array().at(2).array().at(2), obj);
}

TEST(TokenList, CloneListKeepsClassAndCaseModeAndIsIndependent) {
  // A subclass shows that cloneList makes an object of the receiver's own class and not of
  // TokenList.
  Value sub = defineClass("TokenListCloneProbe",
                          [](ClassBuilder& c) { c.superclass(toolbelt::TOKENLIST()); });
  for (bool caseSensitive : {false, true}) {
    Value list = newObject(sub, caseSensitive);
    list.send("add", "Key", Array{1});
    Value copy = list.send("cloneList");
    EXPECT_EQ(copy.object().className(), "TokenListCloneProbe");
    EXPECT_FALSE(copy.object().same(list.object()));
    EXPECT_EQ(copy.get("caseSensitive"), Value(caseSensitive));
    copy.send("add", "other", 2);
    // The nested array in the copy is changed and a pair is added; the original keeps one pair and
    // {1}, so nothing is shared.
    copy.send("get", "Key").array().at(1) = 9;
    EXPECT_EQ(pairCount(list), 1u);
    EXPECT_EQ(show(list.send("get", "Key")), "{1}");
  }
}

TEST(TokenList, EvalListWithAssignReplacesWholePairs) {
  Value list = newList();
  list.send("add", "a", 1).send("add", "b", 2);
  // The fourth argument true makes the block's result, a whole new pair, replace each pair.
  list.send("evalList", Block([](Args& a) -> Value {
              return Array{a[1].array().at(1), a[2] * Value(10)};
            }),
            Value(), Value(), true);
  EXPECT_EQ(show(list.get("aList")), "{{a, 10}, {b, 20}}");
}

TEST(TokenList, KeyErrorsComeFromTheValueCore) {
  // In the default mode the key goes through LOWER, which raises for the number 5; in sensitive
  // mode the number is kept as the key and found again.
  EXPECT_THROW(newList().send("add", 5, "x"), ErrorException) << "LOWER needs a string";
  Value sensitive = newList(true);
  sensitive.send("add", 5, "x");
  EXPECT_EQ(sensitive.send("get", 5), Value("x"));
  Value malformed = newList(Value(), Array{"not a pair"});
  // An element that is no pair fails when scan reads its first element.
  EXPECT_THROW(malformed.send("get", "a"), ErrorException);
  EXPECT_THROW(newList().set("aList", Array()), ErrorException) << "aList is read-only";
}

TEST(TokenList, FailingFilterReleasesTheLock) {
  Value list = newList();
  list.send("add", "a", 1);
  // Adding 1 to the string key raises inside list, which runs under the object's lock.
  Block failing([](Args& a) -> Value { return a[1] + Value(1); });
  EXPECT_THROW(list.send("list", failing), ErrorException);
  bool lockedElsewhere = true;
  // try_lock from a new thread succeeds only when nothing holds the lock. It is released at once.
  std::thread([&] {
    auto& lock = list.object().syncLock();
    lockedElsewhere = !lock.try_lock();
    if (!lockedElsewhere) lock.unlock();
  }).join();
  EXPECT_FALSE(lockedElsewhere);
}

TEST(TokenListConcurrency, SetOfTheSameMissingKeyMakesOnePair) {
  // Repeated 200 times so that the two sets have many chances to interleave; set is synchronised,
  // so its scan and add happen under one lock and only one pair "shared" may result.
  for (int round = 0; round < 200; ++round) {
    Value list = newList();
    std::atomic<bool> go{false};
    auto setter = [&](int value) {
      while (!go.load()) std::this_thread::yield();
      list.send("set", "Shared", value);
    };
    std::thread t1(setter, 1), t2(setter, 2);
    go = true;
    t1.join();
    t2.join();
    ASSERT_EQ(pairCount(list), 1u) << "round " << round;
  }
}
