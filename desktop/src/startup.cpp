#include "startup.hpp"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "assets/asset_table.hpp"
#include "commands/dispatch_command.hpp"
#include "commands/print/pdf_printer.hpp"
#include "commands/save_parts.hpp"
#include "main_window.hpp"
#include "opened_files.hpp"
#include "shell/extensions.hpp"
#include "shell/runtime.hpp"
#include "shell/shell.hpp"
#include "shell/test_hooks.hpp"
#include "single_instance/single_instance_extension.hpp"
#include "updater/updater_extension.hpp"

namespace zarvo {

namespace {

struct ContextJob {
  std::unique_ptr<AppContext> result;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->result = app_context(assets::embedded_asset_table());
  } catch (const std::exception& e) {
    shell::fatal_error(std::string("the generated application context failed during its creation: ") + e.what());
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<AppContext> build_context_on_large_stack(std::size_t stack_bytes) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int err = pthread_attr_setstacksize(&attr, stack_bytes);
  ContextJob job;
  pthread_t thread;
  if (err == 0) err = pthread_create(&thread, &attr, build_context, &job);
  pthread_attr_destroy(&attr);
  if (err != 0)
    shell::fatal_error("unable to create thread with 8MiB stack: " + std::string(std::strerror(err)) +
                       " (os error " + std::to_string(err) + ")");
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  return std::move(job.result);
}

void prepare_process() {
  signal(SIGXFSZ, SIG_IGN);
  // One allocator arena for the whole process: its threads (the worker
  // pool's asset answers and file reads, GLib's and GTK's own) allocate
  // little and seldom at the same time, and an arena per thread kept some
  // memory resident for each of them for the program's whole life. Set
  // before any thread allocates, which is when the allocator reads it.
  mallopt(M_ARENA_MAX, 1);
}

std::optional<std::string> setup_app(shell::AppHandle& app) {
  std::error_code ec;
  std::string base = std::filesystem::current_path(ec).string();
  if (ec) base.clear();
  auto args = shell::process_arguments();
  if (!args.empty()) args.erase(args.begin());
  {
    auto& opened = app.state<OpenedFilesState>();
    std::lock_guard lock(opened.mutex);
    opened.files.add_from_args(args, base);
  }
  if (auto error = create_main_window(app)) return error;
  return std::nullopt;
}

void run_app() {
  shell::test_hooks::timeline("shell: main");
  prepare_process();
  shell::Builder builder;
  builder.plugin(single_instance_extension())
      .plugin(shell::dialog_extension())
      .plugin(updater_extension())
      .plugin(shell::process_extension())
      .manage(std::make_shared<OpenedFilesState>())
      .manage(std::make_shared<SaveParts>())
      .manage(print::pdf_printer())
      .setup(setup_app)
      .invoke_handler(dispatch_command)
      .streamed_bodies(streamed_body_commands());
  auto context = build_context_on_large_stack();
  shell::test_hooks::timeline("shell: context built");
  builder.run(std::move(context));
}

}  // namespace zarvo
