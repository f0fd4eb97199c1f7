/*
 * Drives the minisign program through the shell and reads back the files it writes. The
 * constructor generates the key pair at the two stored paths, which the other methods then read or
 * sign with. A command that exits non-zero becomes an exception, so a test stops at the step that
 * failed.
 */
#include "minisign_keys.hpp"

#include <glib.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/glib_ptr.hpp"

namespace zarvo::testing {
namespace {

void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

std::string quoted(const std::string& text) {
  // A shell parses the command, so an unquoted space or quote in a path or comment would split the
  // argument.
  return platform::take_string(g_shell_quote(text.c_str()));
}

}  // namespace

MinisignKeys::MinisignKeys(const TempDir& dir, const std::string& name)
    : public_path_(dir / (name + ".pub")), secret_path_(dir / (name + ".key")) {
  // With -f an existing pair is overwritten: one name used twice in a folder replaces the first
  // pair.
  run("minisign -G -W -f -p " + quoted(public_path_) + " -s " + quoted(secret_path_));
}

std::string MinisignKeys::public_file() const { return read_text(public_path_); }

std::string MinisignKeys::public_base64() const { return base64(public_file()); }

std::string MinisignKeys::sign(const std::string& file, const std::string& trusted_comment) const {
  run("minisign -S -s " + quoted(secret_path_) + " -m " + quoted(file) + " -x " +
      quoted(file + ".minisig") + " -t " + quoted(trusted_comment));
  return read_text(file + ".minisig");
}

std::string base64(const std::string& bytes) {
  return platform::take_string(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
}

}  // namespace zarvo::testing
