// The message tables of the class headers, read back so that a test can hold them to the classes
// as they are defined.
#pragma once

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <rigprobe/core/value.h>
#include "core_internal/class_messages.h"

namespace core::testing {

// A message as the check compares it: lower case (messages are matched without regard to case),
// with " (class)" after a class method.
inline std::string messageKey(std::string name, bool classMethod) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return classMethod ? name + " (class)" : name;
}

// The messages of the table that follows the line "Messages of "<className>"" in the header
// file: the first cell of each row after the table's head, a comma-separated list of names, each
// followed by " (class)" for a class method. Sorted; empty when there is no such table.
inline std::vector<std::string> documentedMessages(const std::string& headerPath,
                                                   std::string_view className) {
  std::ifstream in(headerPath);
  const std::string marker = "Messages of \"" + std::string(className) + "\"";
  std::vector<std::string> names;
  std::string line;
  bool found = false;
  int row = 0;
  while (std::getline(in, line)) {
    if (!found) {
      found = line.find(marker) != std::string::npos;
      continue;
    }
    if (line.rfind("// |", 0) != 0) {
      if (row > 0) break;  // the table has ended
      continue;
    }
    if (++row <= 2) continue;  // its head and the line under it
    const std::string cell = line.substr(4, line.find('|', 4) - 4);
    std::stringstream names_in(cell);
    for (std::string name; std::getline(names_in, name, ',');) {
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      const bool classMethod = name.ends_with(" (class)");
      if (classMethod) name.resize(name.size() - 8);
      names.push_back(messageKey(name, classMethod));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The messages the class declares as its own, in the same form; initClass is left out (the core
// sends it once, when the class is created).
inline std::vector<std::string> definedMessages(const Value& classObject) {
  std::vector<std::string> names;
  for (const AnsweredMessage& m : ownMessages(classObject)) {
    std::string key = messageKey(m.name, m.classMethod);
    if (key != "initclass (class)") names.push_back(std::move(key));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A class, and the header (a path in the source tree) whose table documents its messages.
struct DocumentedClass {
  const char* className;
  Value classObject;
  const char* header;
};

// Expects each class's table to list exactly the messages the class declares.
inline void expectTablesMatchClasses(std::initializer_list<DocumentedClass> classes) {
  for (const DocumentedClass& c : classes) {
    const std::string header = std::string(FAMILY_SOURCE_DIR) + "/" + c.header;
    EXPECT_EQ(documentedMessages(header, c.className), definedMessages(c.classObject))
        << c.className << " in " << c.header;
  }
}

}  // namespace core::testing
