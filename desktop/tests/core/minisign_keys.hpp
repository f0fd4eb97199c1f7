// Key pairs and signatures made with the minisign program, for tests.
#pragma once

#include <string>

#include "temp_dir.hpp"

namespace zarvo::testing {

class MinisignKeys {
 public:
  // Generates a password-less key pair in `dir` under `name`.
  MinisignKeys(const TempDir& dir, const std::string& name);

  // The public key file's text and its Base64 form (as the configuration holds it).
  std::string public_file() const;
  std::string public_base64() const;

  // Signs the file; answers the signature file's text.
  std::string sign(const std::string& file, const std::string& trusted_comment) const;

 private:
  std::string public_path_;
  std::string secret_path_;
};

std::string base64(const std::string& bytes);

}  // namespace zarvo::testing
