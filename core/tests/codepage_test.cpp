// The Windows-1252 code page of the family's texts.
#include "core_internal/codepage.h"

#include <gtest/gtest.h>

#include <rigprobe/core/text.h>

using namespace core;

TEST(CodePage, EveryByteSurvivesTheTripThroughUnicode) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(codepage::fromUnicode(codepage::toUnicode(byte)), byte) << b;
  }
}

TEST(CodePage, CharactersWithoutAByte) {
  const std::pair<std::uint32_t, std::optional<unsigned char>> cases[] = {
      {0x20AC, 0x80},  // euro sign
      {0x0178, 0x9F},           {0x00E4, 0xE4},
      {0x0100, std::nullopt},  // Latin-1 ends at 0xFF
      {0x2028, std::nullopt},   {0x1F600, std::nullopt},
      {0x110000, std::nullopt},
  };
  for (auto [cp, byte] : cases) EXPECT_EQ(codepage::fromUnicode(cp), byte) << std::hex << cp;
}

TEST(CodePage, AnsiTextAsUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xE4\xF6\xFC\xDF", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
      {"\x80", "\xE2\x82\xAC"},  // euro sign
      {"\x9F", "\xC5\xB8"},
      {"\x81", "\xC2\x81"},  // undefined in Windows-1252: kept as its control
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [ansi, utf8] : cases) EXPECT_EQ(ansiToUtf8(ansi), utf8);
}
