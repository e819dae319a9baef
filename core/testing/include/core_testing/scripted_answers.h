// Test support: questions answered from a script. Only tests link this; it is not installed.
#pragma once

#include <memory>
#include <vector>

#include <rigprobe/core/app.h>

namespace core_testing {

// Answers with a script for the life of the object and records every question asked; when the
// script runs out, further questions get core::defaultAnswer. Thread-safe.
class ScriptedAnswers {
 public:
  explicit ScriptedAnswers(std::vector<int> answers);
  ~ScriptedAnswers();
  ScriptedAnswers(const ScriptedAnswers&) = delete;
  ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

  std::vector<core::ConfirmRequest> asked() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  core::ConfirmAnswerer previous_;
};

}  // namespace core_testing
