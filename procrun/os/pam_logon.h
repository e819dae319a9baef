// Checking a user's password through PAM, as a logon of that user would.
#pragma once

#include <string>
#include <string_view>

namespace procrun::os {

// The PAM service the checks run under; without its own file in /etc/pam.d, PAM applies the
// "other" rules.
inline constexpr const char* kPamService = "procrun";

// True when PAM accepts the password and the account. The password is wiped from `password`
// before the function returns, whatever the outcome.
bool authenticate(std::string_view user, std::string& password);

}  // namespace procrun::os
