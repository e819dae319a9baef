/*
 * Runs a PAM authentication and account check for a user. A conversation function answers the
 * module's prompts, reading the name and password through the pointers in Credentials. Credentials
 * and the strings it points to live on authenticate's stack, so they are valid only during the PAM
 * calls made there.
 */
#include "os/pam_logon.h"

#include <security/pam_appl.h>
#include <string.h>

#include <cstdlib>

namespace procrun::os {

namespace {

struct Credentials {
  const std::string* user;
  const std::string* password;
};

// Answers PAM's prompts: the password for a hidden prompt, the user name for a visible one,
// nothing for messages.
int converse(int count, const pam_message** messages, pam_response** responses, void* data) {
  const auto* credentials = static_cast<const Credentials*>(data);
  // calloc zeroes every response, so a message style that gets no answer leaves resp null and
  // retcode 0.
  auto* answers =
      static_cast<pam_response*>(calloc(static_cast<size_t>(count), sizeof(pam_response)));
  if (!answers) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    const std::string* text = nullptr;
    if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF) text = credentials->password;
    if (messages[i]->msg_style == PAM_PROMPT_ECHO_ON) text = credentials->user;
    if (text && !(answers[i].resp = strdup(text->c_str()))) {
      // When a copy fails, the earlier answers are wiped before being freed, so no copy of the
      // password is left in freed memory.
      for (int j = 0; j < i; ++j) {
        if (answers[j].resp) explicit_bzero(answers[j].resp, strlen(answers[j].resp));
        free(answers[j].resp);
      }
      free(answers);
      return PAM_BUF_ERR;
    }
  }
  *responses = answers;  // PAM wipes and frees the answers
  return PAM_SUCCESS;
}

}  // namespace

bool authenticate(std::string_view user, std::string& password) {
  const std::string name(user);
  Credentials credentials{&name, &password};
  const pam_conv conversation{converse, &credentials};
  pam_handle_t* handle = nullptr;
  int status = pam_start(kPamService, name.c_str(), &conversation, &handle);
  if (status == PAM_SUCCESS) {
    // PAM_DISALLOW_NULL_AUTHTOK makes an empty password fail rather than pass.
    status = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  }
  if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  // pam_end receives the last status so that the modules learn how the check ended.
  if (handle) pam_end(handle, status);
  explicit_bzero(password.data(), password.size());
  return status == PAM_SUCCESS;
}

}  // namespace procrun::os
