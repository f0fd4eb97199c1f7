#include "minisign_keys.hpp"

#include <glib.h>

#include <cstdlib>
#include <stdexcept>

namespace zarvo::testing {
namespace {

void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

std::string quoted(const std::string& text) {
  gchar* q = g_shell_quote(text.c_str());
  std::string out(q);
  g_free(q);
  return out;
}

}  // namespace

MinisignKeys::MinisignKeys(const TempDir& dir, const std::string& name)
    : public_path_(dir / (name + ".pub")), secret_path_(dir / (name + ".key")) {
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
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out(encoded);
  g_free(encoded);
  return out;
}

}  // namespace zarvo::testing
