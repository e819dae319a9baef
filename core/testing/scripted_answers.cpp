/*
 * Installs an answerer that returns the script's answers in order while the object lives, then
 * puts back the answerer it replaced. Script, position and question log live in a State that the
 * installed lambda shares by shared_ptr, so the lambda never points at freed memory, even if a
 * copy outlives the object. One mutex guards the State for answering and for reading the log.
 */
#include "core_testing/scripted_answers.h"

#include <mutex>

namespace core_testing {

struct ScriptedAnswers::State {
  std::mutex mutex;
  std::vector<int> answers;
  std::size_t next = 0;
  std::vector<core::ConfirmRequest> asked;

  int answer(const core::ConfirmRequest& request) {
    std::lock_guard lock(mutex);
    asked.push_back(request);
    // Each question is logged, answered or not; once the script is spent, the answer depends only
    // on the buttons.
    return next < answers.size() ? answers[next++] : core::defaultAnswer(request.buttons);
  }
};

ScriptedAnswers::ScriptedAnswers(std::vector<int> answers) : state_(std::make_shared<State>()) {
  state_->answers = std::move(answers);
  previous_ = core::setConfirmAnswerer(
      [state = state_](const core::ConfirmRequest& request) { return state->answer(request); });
}

ScriptedAnswers::~ScriptedAnswers() {
  core::setConfirmAnswerer(std::move(previous_));
}

std::vector<core::ConfirmRequest> ScriptedAnswers::asked() const {
  std::lock_guard lock(state_->mutex);
  return state_->asked;
}

}  // namespace core_testing
