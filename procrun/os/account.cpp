/*
 * Looks up a local account with its supplementary groups, tells whether this process may run a
 * child as that account, and gives the account's login variables.
 */
#include "os/account.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace procrun::os {

std::optional<Account> findAccount(std::string_view name) {
  const std::string user(name);
  // A fixed 16 KiB buffer backs the strings getpwnam_r returns. An entry that does not fit makes
  // the call fail, which is reported as for an unknown name.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return std::nullopt;
  }
  Account account{found->pw_name, found->pw_uid, found->pw_gid, {}, found->pw_dir, found->pw_shell};
  int count = 16;
  for (;;) {
    account.groups.resize(static_cast<std::size_t>(count));
    const int previous = count;
    // getgrouplist returns -1 when the array is too small and sets count to the size it needs. The
    // loop retries with that size, or with twice the old size when count did not grow.
    if (getgrouplist(found->pw_name, found->pw_gid, account.groups.data(), &count) >= 0) break;
    if (count <= previous) count = previous * 2;  // some versions do not report the size
  }
  account.groups.resize(static_cast<std::size_t>(count));
  return account;
}

bool mayRunAs(const Account& account) {
  return geteuid() == 0 || account.uid == geteuid();
}

std::vector<std::pair<std::string, std::string>> loginVariables(const Account& account) {
  return {{"HOME", account.home},
          {"USER", account.name},
          {"LOGNAME", account.name},
          {"SHELL", account.shell.empty() ? "/bin/sh" : account.shell}};
}

}  // namespace procrun::os
