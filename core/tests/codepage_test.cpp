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

TEST(CodePage, Utf8TextAsAnsi) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xE4\xF6\xFC\xDF"},
      {"\xE2\x82\xAC 5", "\x80 5"},  // euro sign, from 0x80 to 0x9F
      {"\xC5\xB8", "\x9F"},          // Y with diaeresis
      {"\xC2\x81", "\x81"},          // a C1 control stands for the undefined byte
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      // Characters Windows-1252 lacks: one replacement each.
      {"\xC4\x80", "?"},                   // U+0100
      {"\xC2\x80", "?"},                   // U+0080, a C1 control: 0x80 is the euro sign
      {"\xE2\x80\xA8x", "?x"},             // U+2028
      {"\xE4\xB8\xAD\xE6\x96\x87", "??"},  // two CJK characters
      {"\xF0\x9F\x98\x80!", "?!"},         // an emoji beyond the BMP
      // Bytes that are no UTF-8: one replacement per maximal invalid part.
      {"a\x80"
       "b",
       "a?b"},                       // stray continuation byte
      {"\xE2\x82", "?"},             // euro sign cut by the end of the text
      {"\xE2\x82z", "?z"},           // ... and by a byte that does not continue it
      {"\xC0\xAF", "??"},            // overlong form of '/'
      {"\xE0\x80\xAF", "???"},       // overlong in three bytes
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xF5\xFF", "??"},            // bytes that never occur in UTF-8
  };
  for (const auto& [utf8, ansi] : cases) EXPECT_EQ(utf8ToAnsi(utf8), ansi) << utf8;
  EXPECT_EQ(utf8ToAnsi("\xC4\x80 \xFF", '_'), "_ _");  // the replacement is the caller's choice
}

TEST(CodePage, EveryAnsiTextSurvivesTheTripThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8ToAnsi(ansiToUtf8(all)), all);
}
