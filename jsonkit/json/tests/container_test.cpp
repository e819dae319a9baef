// JSON_Container: properties by key hash, insertion order, the member fallback, the reader steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include "json/key_hash.h"
#include <rigprobe/jsonkit/json.h>

namespace {

using core::Array;
using core::Value;

Value newContainer() {
  return core::newObject(jsonkit::JSON_CONTAINER());
}

std::string write(const Value& v) {
  return jsonkit::JSON_SERIALIZE(v).string();
}

// The CRC-32 of the lower-cased key, least significant byte first.
std::string hashBytes(std::uint32_t h) {
  return std::string{static_cast<char>(h), static_cast<char>(h >> 8), static_cast<char>(h >> 16),
                     static_cast<char>(h >> 24)};
}

TEST(JsonContainer, KeysMatchWithoutCaseAndKeepTheFirstText) {
  const Value c = newContainer();
  EXPECT_TRUE(c.send("set_prop", "Name", 1).isNil());
  c.send("set_prop", "NAME", 2);
  EXPECT_EQ(write(c), R"({"Name":2})");
  EXPECT_EQ(c.send("get_prop", "name"), Value(2));
  EXPECT_TRUE(c.send("get_prop", "missing").isNil());
}

TEST(JsonContainer, KeepsInsertionOrderWhenAValueChanges) {
  const Value c = newContainer();
  for (const char* k : {"a", "b", "c"}) c.send("set_prop", k, k);
  c.send("set_prop", "a", 9);
  EXPECT_EQ(write(c), R"({"a":9,"b":"b","c":"c"})");
}

TEST(JsonContainer, UndeclaredMembersAreProperties) {
  const Value c = newContainer();
  c.set("city", "Bonn");
  EXPECT_EQ(c.get("city"), Value("Bonn"));
  EXPECT_EQ(c.send("get_prop", "CITY"), Value("Bonn"));
  EXPECT_EQ(write(c), R"({"city":"Bonn"})");
}

// The table the container keeps besides its declared members has no member names: those names
// are properties like any other, and assigning them leaves the table whole.
TEST(JsonContainer, NamesOfTheKeptTableAreProperties) {
  const Value c = newContainer();
  c.set("a", 1);
  for (const char* name : {"m_json_flat", "m_json_pairs", "m_json_hashes", "m_json_index"}) {
    c.set(name, 0);
  }
  EXPECT_EQ(c.get("a"), Value(1));
  EXPECT_EQ(write(c),
            R"({"a":1,"m_json_flat":0,"m_json_pairs":0,"m_json_hashes":0,"m_json_index":0})");
}

TEST(JsonContainer, WritesEmptyAndNilProperties) {
  const Value c = newContainer();
  EXPECT_EQ(write(c), "{}");
  c.send("set_prop", "a", Value());
  EXPECT_EQ(write(c), R"({"a":null})");
}

TEST(JsonContainer, KeysAreEscapedLikeStrings) {
  const Value c = newContainer();
  c.send("set_prop", "say \"hi\"\n", 1);
  c.send("set_prop",
         "Gr\xf6\xdf"
         "e",
         2);
  EXPECT_EQ(write(c), R"({"say \"hi\"\n":1,"Gr\u00f6\u00dfe":2})");
}

TEST(JsonContainer, KeysThatAreNoTextUseTheirTextForm) {
  struct Case {
    const char* name;
    Value key;
    const char* written;
  };
  const Case cases[] = {
      {"integral", Value(12), R"({"12":true})"},
      {"floating", Value(1.5), R"({"1.5":true})"},
      {"logical", Value(false), R"({"false":true})"},
      {"date", Value::date(core::julianDay(2024, 1, 31)), R"({"20240131":true})"},
      {"nil", Value(), R"({"":true})"},
      {"array", Value(Array{1}), R"({"":true})"},
  };
  for (const auto& c : cases) {
    const Value obj = newContainer();
    obj.send("set_prop", c.key, true);
    EXPECT_EQ(write(obj), c.written) << c.name;
  }
}

TEST(JsonContainer, ToArrayGivesACopyAndTheHashString) {
  const Value c = newContainer();
  c.send("set_prop", "Key", Array{1});
  c.send("set_prop", "x", 2);
  Value hash;
  const Value copy = c.send("_toarray", core::ref(hash));
  // CRC-32 of "key" and of "x".
  EXPECT_EQ(hash, Value(hashBytes(0x8A90ABA9u) + hashBytes(0x8CDC1683u)));
  copy.array().at(1).array().at(2).array().at(1) = 99;
  copy.array().at(2).array().at(2) = 99;
  EXPECT_EQ(write(c), R"({"Key":[1],"x":2})");
}

TEST(JsonContainer, UnserializeStepsPairUpAndDropATrailingKey) {
  const Value c = newContainer();
  EXPECT_TRUE(c.send("m_on_unserialize_pop").isNil());
  for (const Value& v : {Value("a"), Value(1), Value("b")}) c.send("m_unserialize_step", v);
  EXPECT_EQ(c.send("m_on_unserialize_pop"), c);
  EXPECT_EQ(write(c), R"({"a":1})");
  EXPECT_TRUE(c.send("m_on_unserialize_pop").isNil());  // the list was cleared
}

TEST(JsonContainer, ManyKeysStayFindableAndOrdered) {
  const Value c = newContainer();
  constexpr int kKeys = 100000;
  for (int i = 0; i < kKeys; ++i) c.send("set_prop", "k" + std::to_string(i), i);
  for (int i = 0; i < kKeys; i += 997) {
    ASSERT_EQ(c.send("get_prop", "K" + std::to_string(i)), Value(i));
    c.send("set_prop", "k" + std::to_string(i), -i);
  }
  Value hash;
  const Value pairs = c.send("_toarray", core::ref(hash));
  ASSERT_EQ(pairs.array().size(), static_cast<std::size_t>(kKeys));
  EXPECT_EQ(hash.str().size(), 4u * kKeys);
  EXPECT_EQ(pairs.array().at(998).array().at(1), Value("k997"));
  EXPECT_EQ(pairs.array().at(998).array().at(2), Value(-997));
}

TEST(JsonContainer, ProtectedMembersAreNotVisibleOutside) {
  const Value c = newContainer();
  // Reading an undeclared name is a property; a declared protected member is refused.
  EXPECT_THROW(c.get("m_json_props"), core::ErrorException);
  EXPECT_THROW(c.get("m_json_hash"), core::ErrorException);
}

TEST(JsonContainer, SubclassesWriteThroughTheHookTheyRun) {
  const Value keeps = core::defineClass("ContainerTestKeepsHook", [](core::ClassBuilder& c) {
    c.superclass(jsonkit::JSON_CONTAINER());
  });
  const Value replaces = core::defineClass("ContainerTestOwnHook", [](core::ClassBuilder& c) {
    c.superclass(jsonkit::JSON_CONTAINER());
    c.method(
        "json_escape_self", [](core::ObjectView, core::Args&) { return Value(R"({"own":true})"); },
        core::Sync);
  });
  const Value a = core::newObject(keeps);
  const Value b = core::newObject(replaces);
  for (const Value& c : {a, b}) c.send("set_prop", "k", 1);
  EXPECT_EQ(write(Value(Array{a, b})), R"([{"k":1},{"own":true}])");
  // The class object answers no json_escape_self of its instances.
  EXPECT_EQ(write(jsonkit::JSON_CONTAINER()), "null");
}

// Once a subclass was handed the list of pairs, the container works on that list in place.
TEST(JsonContainer, SubclassesChangeThePairsInPlace) {
  const Value sub = core::defineClass("ContainerTestPairs", [](core::ClassBuilder& c) {
    c.superclass(jsonkit::JSON_CONTAINER());
    c.method("pairs", [](core::ObjectView self, core::Args&) { return self.get("m_json_props"); });
  });
  const Value c = core::newObject(sub);
  c.send("set_prop", "a", 1);
  c.send("set_prop", "b", 2);
  const Value pairs = c.send("pairs");
  pairs.array().at(1).array().at(2) = 9;
  c.send("set_prop", "c", 3);
  EXPECT_EQ(pairs.array().size(), 3u);
  EXPECT_EQ(write(c), R"({"a":9,"b":2,"c":3})");
  EXPECT_EQ(c.send("get_prop", "A"), Value(9));
  // A pair that is no longer a pair is a value-core failure, not a stray read.
  pairs.array().at(2) = 5;
  EXPECT_THROW(write(c), core::ErrorException);
  EXPECT_THROW(c.send("get_prop", "b"), core::ErrorException);
}

TEST(JsonContainer, SubclassesSeeTheHashStringAndMayReplaceIt) {
  const Value sub = core::defineClass("ContainerTestSubclass", [](core::ClassBuilder& c) {
    c.superclass(jsonkit::JSON_CONTAINER());
    c.method("hashes", [](core::ObjectView self, core::Args& a) {
      if (a.count() > 0) self.set("m_json_hash", a[1]);
      return self.get("m_json_hash");
    });
  });
  const Value c = core::newObject(sub);
  c.send("set_prop", "x", 1);
  EXPECT_EQ(c.send("hashes"), Value(hashBytes(0x8CDC1683u)));
  // Replaced by the hash of "y": callers read the string back as they set it, but the key text
  // still decides which property a key reaches.
  c.send("hashes", hashBytes(0xFBDB2615u));
  EXPECT_EQ(c.send("hashes"), Value(hashBytes(0xFBDB2615u)));
  EXPECT_TRUE(c.send("get_prop", "y").isNil());
}

// Keys whose hashes are equal stay two properties: the key texts decide, without regard to case.
// The hash string still holds the equal hashes, one per property.
TEST(JsonContainer, KeysWithEqualHashesStayApart) {
  struct Case {
    const char* first;
    const char* second;
    const char* secondOtherCase;
  };
  // Pairs of keys with the same CRC-32.
  const Case cases[] = {{"plumless", "buckeroo", "BuckeRoo"}, {"codding", "gnu", "GNU"}};
  for (const Case& k : cases) {
    const Value c = newContainer();
    c.send("set_prop", k.first, 1);
    c.send("set_prop", k.second, 2);
    c.send("set_prop", k.secondOtherCase, 3);
    EXPECT_EQ(write(c), std::string("{\"") + k.first + "\":1,\"" + k.second + "\":3}");
    EXPECT_EQ(c.send("get_prop", k.first), Value(1));
    Value hash;
    c.send("_toarray", core::ref(hash));
    ASSERT_EQ(hash.str().size(), 8u);
    EXPECT_EQ(hash.str().substr(0, 4), hash.str().substr(4, 4));
  }
  // Also past the size at which an index finds the hashes.
  const Value big = newContainer();
  for (int i = 0; i < 200; ++i) big.send("set_prop", "k" + std::to_string(i), i);
  big.send("set_prop", "plumless", "p");
  big.send("set_prop", "buckeroo", "b");
  EXPECT_EQ(big.send("get_prop", "PLUMLESS"), Value("p"));
  EXPECT_EQ(big.send("get_prop", "buckeroo"), Value("b"));
  Value hashes;
  EXPECT_EQ(big.send("_toarray", core::ref(hashes)).array().size(), 202u);
}

// Keys whose CRC-32 is the given one: a prefix of their own, then four bytes that steer the CRC
// there (CRC-32 is easy to steer). Keys whose steering
// bytes change in lower case are left out. (Where a table looks keys up by it, a search gives up
// after a few slots.)
std::vector<std::string> keysWithHash(std::uint32_t target, int count) {
  std::array<std::uint32_t, 256> table{};
  std::array<std::uint8_t, 256> byTopByte{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
    byTopByte[c >> 24] = static_cast<std::uint8_t>(n);
  }
  std::vector<std::string> keys;
  for (int i = 0; static_cast<int>(keys.size()) < count; ++i) {
    std::string key = "key" + std::to_string(i) + "_";
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : key) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    std::uint8_t index[4];
    std::uint32_t x = target ^ 0xFFFFFFFFu;
    for (int k = 3; k >= 0; --k) {
      index[k] = byTopByte[x >> 24];
      x = (x ^ table[index[k]]) << 8;
    }
    for (const std::uint8_t at : index) {
      key.push_back(static_cast<char>((c ^ at) & 0xFF));
      c = table[at] ^ (c >> 8);
    }
    if (jsonkit::keyHash(key) == target) keys.push_back(key);
  }
  return keys;
}

// Past the size at which an index finds the properties, many keys of one hash are each found,
// in any letter case, and stay apart.
TEST(JsonContainer, ManyKeysOfOneHashStayApartAndAreFound) {
  const std::vector<std::string> keys = keysWithHash(0x12345678u, 300);
  const Value c = newContainer();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    c.send("set_prop", keys[i], static_cast<std::int64_t>(i));
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string upper = keys[i];
    for (char& ch : upper) ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
    EXPECT_EQ(c.send("get_prop", upper), Value(static_cast<std::int64_t>(i))) << i;
  }
  Value hashes;
  EXPECT_EQ(c.send("_toarray", core::ref(hashes)).array().size(), keys.size());
}

// A read object of a few properties keeps them in its own allocation without their hashes: at
// every size up to where that stops and past it, its keys are found in any case, a key named
// again replaces in place, a new key moves the properties out, and the hash string is the one a
// container built by set_prop gives.
TEST(JsonContainer, ReadObjectsFindTheirKeysAtEverySize) {
  for (int n = 1; n <= 18; ++n) {
    std::string text = "{";
    const Value built = newContainer();
    for (int i = 0; i < n; ++i) {
      text += (i ? ",\"Key" : "\"Key") + std::to_string(i) + "\":" + std::to_string(i);
      built.send("set_prop", "Key" + std::to_string(i), i);
    }
    const Value read = jsonkit::JSON_UNSERIALIZE(Value(text + "}"));
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(read.send("get_prop", "KEY" + std::to_string(i)), Value(i)) << n;
    }
    EXPECT_TRUE(read.send("get_prop", "Key" + std::to_string(n)).isNil()) << n;
    Value readHash, builtHash;
    read.send("_toarray", core::ref(readHash));
    built.send("_toarray", core::ref(builtHash));
    EXPECT_EQ(readHash, builtHash) << n;

    read.send("set_prop", "kEY0", -1);
    read.send("set_prop", "Extra", n);
    EXPECT_EQ(read.send("get_prop", "key0"), Value(-1)) << n;
    EXPECT_EQ(read.send("get_prop", "EXTRA"), Value(n)) << n;
    EXPECT_EQ(read.send("get_prop", "key" + std::to_string(n - 1)), Value(n == 1 ? -1 : n - 1))
        << n;
    const std::string written = write(read);
    EXPECT_EQ(written.rfind("{\"Key0\":-1", 0), 0u) << written;
    EXPECT_NE(written.find(",\"Extra\":" + std::to_string(n) + "}"), std::string::npos) << written;
  }
}

TEST(JsonContainer, ReadKeysWithEqualHashesStayApart) {
  const Value v = jsonkit::JSON_UNSERIALIZE(Value(R"({"codding":"x","gnu":"y","GNU":"z"})"));
  EXPECT_EQ(write(v), R"({"codding":"x","gnu":"z"})");
}

// The hash of a key is the CRC-32 of its text in lower case, taken eight bytes at a time and then
// byte by byte: every length around a word's size, in either case, and letters beyond ASCII.
TEST(JsonContainer, KeyHashIsTheCrc32OfTheLowerCaseText) {
  struct Case {
    std::string_view key;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {"", 0x0},
      {"a", 0xe8b7be43},
      {"A", 0xe8b7be43},
      {"Id", 0xbf396750},
      {"VALUE", 0x1d775834},
      {"abcdefgh", 0xaeef2a50},
      {"AbCdEfGh", 0xaeef2a50},
      {"123456789", 0xcbf43926},
      {"BRBGTD167", 0xdf2fd4c9},
      {"A longer key of MANY words, 33 b", 0x1daa1c63},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jsonkit::keyHash(c.key), c.crc) << c.key;
  }
  // Bytes that are no letter, next to A, Z, a and z, are not lowered; Windows-1252 capitals are.
  const std::string bytes = "@[`{AZaz\x8a\xc4\xd7\xde\xdf\x9f" "0_";
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (std::size_t n = 1; at + n <= bytes.size(); ++n) {
      const std::string key = bytes.substr(at, n);
      std::string lower = key;
      for (char& ch : lower) ch = static_cast<char>(core::lowerByte(static_cast<unsigned char>(ch)));
      std::uint32_t crc = 0xFFFFFFFFu;
      for (const char ch : lower) {
        crc ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
      }
      EXPECT_EQ(jsonkit::keyHash(key), crc ^ 0xFFFFFFFFu) << at << " " << n;
    }
  }
}

// Read keys of one hash, each in an object of its own and all in one object, are all kept apart
// and found: the reader's search of the keys read gives up on them and keeps each its own.
TEST(JsonContainer, ReadKeysOfOneHashAreAllKept) {
  const std::vector<std::string> keys = keysWithHash(0x12345678u, 120);
  std::string each = "[";
  std::string all = "{";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string member = write(Value(keys[i])) + ":" + std::to_string(i);
    each += (i ? ",{" : "{") + member + "}";
    all += (i ? "," : "") + member;
  }
  each += "]";
  all += "}";
  EXPECT_EQ(write(jsonkit::JSON_UNSERIALIZE(Value(each))), each);
  EXPECT_EQ(write(jsonkit::JSON_UNSERIALIZE(Value(all))), all);
  const Value read = jsonkit::JSON_UNSERIALIZE(Value(all));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(read.send("get_prop", keys[i]), Value(static_cast<std::int64_t>(i))) << i;
  }
}

}  // namespace
