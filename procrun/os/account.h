// The local account a child is started under on the logon path.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace procrun::os {

struct Account {
  std::string name;
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
  std::string home;
  std::string shell;
};

// The account of that name with its supplementary groups; nullopt for an unknown name.
std::optional<Account> findAccount(std::string_view name);

// Whether this process may start a child under the account: as root, or when the account is
// its own.
bool mayRunAs(const Account& account);

// The login-like variables of the account: HOME, USER, LOGNAME and SHELL.
std::vector<std::pair<std::string, std::string>> loginVariables(const Account& account);

}  // namespace procrun::os
