/*
 * Checks three pieces that work on an environment block. environmentBlock builds a zero-separated
 * block, closed by four zero bytes, from an array, a string or dictionary entries. blockEntries
 * reads such a block back into its entries. EnvDictionary is checked along with the envdict table
 * that names dictionaries by number.
 */
#include "logic/environment_block.h"

#include <gtest/gtest.h>

#include <rigprobe/core/error.h>

namespace procrun {
namespace {

using namespace std::string_literals;

TEST(EnvironmentBlock, ArrayPairsAndTextsAreTrimmedAndClosedByFourZeros) {
  const core::Value env(core::Array{core::Array{" A ", " 1 "}, " B=2 "});
  // Pairs become name=value with both parts trimmed, text elements are trimmed too, and each entry
  // ends with its own zero before the four closing zeros: A=1, zero, B=2, zero, then four zeros.
  EXPECT_EQ(environmentBlock(env), "A=1\0B=2\0\0\0\0\0"s);
}

TEST(EnvironmentBlock, StringGetsFourZerosAppended) {
  // A string is taken as already laid out and only gets the four closing zeros, with no separator
  // of its own.
  EXPECT_EQ(environmentBlock(core::Value("X=1")), "X=1\0\0\0\0"s);
}

TEST(EnvironmentBlock, EmptyArrayAndEmptyDictionaryGiveFourZeros) {
  EXPECT_EQ(environmentBlock(core::Value(core::Array{})), "\0\0\0\0"s);
  EXPECT_EQ(environmentBlock(std::vector<EnvDictionary::Entry>{}), "\0\0\0\0"s);
}

TEST(EnvironmentBlock, OtherKindsPassNoBlock) {
  // Nil, logical and date values yield no block at all; the type letter names the kind when a case
  // fails.
  for (const core::Value& env : {core::Value(), core::Value(true), core::Value::date(1)}) {
    EXPECT_FALSE(environmentBlock(env).has_value()) << env.typeLetter();
  }
}

TEST(EnvironmentBlock, ElementOfWrongKindRaises) {
  EXPECT_THROW(environmentBlock(core::Value(core::Array{42})), core::ErrorException);
}

TEST(EnvironmentBlock, DictionaryEntriesKeepOrderAndBlanks) {
  EnvDictionary dict;
  dict.set("B", " two ");
  dict.set("A", "1");
  dict.set("B", "2");  // a replaced value keeps its place
  // Dictionary values keep their blanks, unlike array entries, and names come out in the order
  // they were first set.
  EXPECT_EQ(environmentBlock(dict.entries()), "B=2\0A=1\0\0\0\0\0"s);
}

TEST(EnvironmentBlock, EntriesEndAtTheFirstEmptyOne) {
  // Reading stops at the first empty entry, so the trailing zeros end the list. A block with no
  // zero still yields its one entry, and four zeros alone yield none.
  EXPECT_EQ(blockEntries("A=1\0B=2\0\0\0\0\0"s), (std::vector<std::string>{"A=1", "B=2"}));
  EXPECT_EQ(blockEntries("X=1"s), std::vector<std::string>{"X=1"});
  EXPECT_TRUE(blockEntries("\0\0\0\0"s).empty());
}

TEST(EnvDictionary, NamesCompareWithTheirCase) {
  EnvDictionary dict;
  dict.set("Path", "a");
  dict.set("PATH", "b");
  EXPECT_EQ(dict.get("Path"), "a");
  EXPECT_EQ(dict.get("PATH"), "b");
  dict.remove("Path");
  EXPECT_FALSE(dict.get("Path").has_value());
  // Removing one spelling leaves the other untouched.
  EXPECT_EQ(dict.get("PATH"), "b");
}

TEST(EnvDictionary, CopiesTheCurrentEnvironment) {
  setenv("PROCRUN_DICT_PROBE", "a=b", 1);
  EnvDictionary dict;
  dict.addCurrentEnvironment();
  EXPECT_EQ(dict.get("PROCRUN_DICT_PROBE"), "a=b");  // only the first "=" separates
  unsetenv("PROCRUN_DICT_PROBE");
}

TEST(EnvDictionary, HandlesNameLiveDictionariesOnly) {
  // Dictionaries are named by numbers looked up in a shared table. After destroy the lookup gives
  // nullptr, and the next create here returns a different number from the destroyed one.
  const std::int64_t handle = envdict::create();
  ASSERT_NE(envdict::find(handle), nullptr);
  envdict::destroy(handle);
  EXPECT_EQ(envdict::find(handle), nullptr);
  envdict::destroy(handle);  // a second destroy is harmless
  EXPECT_NE(envdict::create(), handle);
}

}  // namespace
}  // namespace procrun
