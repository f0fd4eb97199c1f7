// What a Builder gathers before the shell runs: the extensions in order, the
// managed states by type, the setup step and the command handler. Internal
// to the shell.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "shell/builder.hpp"

namespace zarvo::shell {

struct Builder::Parts {
  std::vector<std::unique_ptr<Extension>> extensions;
  std::map<std::type_index, std::shared_ptr<void>> states;
  SetupFn setup;
  CommandHandler handler;
  std::set<std::string> streamed_bodies;
};

}  // namespace zarvo::shell
