// The single-instance extension: register it first. While the application is
// built it either becomes the first instance (and from then on hands every
// later launch's working directory and arguments to `on_second_instance` on
// the UI thread), or hands this launch over to the running instance and ends
// the process with exit code 0, or — when no running instance answers within
// 10 s — lets this launch run on its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/app_handle.hpp"

namespace zarvo {

std::unique_ptr<shell::Extension> single_instance_extension();

// A later launch's arguments (program path first) and working directory:
// queues its files, restores and focuses window "main", and emits
// "files-opened" (payload null) when at least one file was queued.
void on_second_instance(shell::AppHandle& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory);

}  // namespace zarvo
