/*
 * Answers the page's three updater commands and carries state from one to the next by number. A
 * check stores the release it found and hands out an id, a download trades that id for the id of a
 * stored package, and an install takes the package id. Startup must come first, because it builds
 * the updater that the commands use without testing it for null. The commands' work runs in
 * spawned tasks that share two maps behind one mutex, and the lock is held for map access, not
 * during network or disk work.
 */
#include "updater/updater_extension.hpp"

#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>

#include "app_context.hpp"
#include "updater/updater.hpp"

namespace zarvo {
namespace {

using updater::Release;
using updater::Updater;

#ifdef ZARVO_TEST_HOOKS
// Also passed on as the flag that allows plain HTTP to loopback, so the overrides and that
// permission are switched together.
constexpr bool kTestBuild = true;
#else
constexpr bool kTestBuild = false;
#endif

// Works on its own copy of the section. A variable that is set but empty counts as unset, and the
// endpoint variable replaces the whole configured list with one entry.
nlohmann::json settings_with_test_overrides(nlohmann::json settings) {
  if (!kTestBuild) return settings;
  if (const char* endpoint = std::getenv("ZARVO_TEST_UPDATER_ENDPOINT"); endpoint && *endpoint) {
    settings["endpoints"] = nlohmann::json::array({endpoint});
  }
  if (const char* key = std::getenv("ZARVO_TEST_UPDATER_PUBKEY"); key && *key) settings["pubkey"] = key;
  return settings;
}

// The extension's resources: found releases and verified downloads, by id.
struct Resources {
  // Guards the counter and both maps, since spawned tasks may reach them at the same time.
  std::mutex mutex;
  // One counter serves both maps, so a release and a package do not share an id: after a check
  // answers 1, its download answers 2, and 1 passed as a package id finds nothing.
  std::uint64_t next_id = 1;
  std::map<std::uint64_t, Release> releases;
  // Shared pointers let an install keep its package alive after the lock is released, without
  // copying the bytes.
  std::map<std::uint64_t, std::shared_ptr<const std::string>> packages;  // verified bytes only
};

// Gives none for arguments that are not an object, a missing key, a fraction, a string or a
// negative number. Values from 2^63 up turn negative in the signed test and are refused as well.
std::optional<std::uint64_t> id_argument(const nlohmann::json& args, const char* key) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find(key);
  if (it == args.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) return std::nullopt;
  return it->get<std::uint64_t>();
}

class UpdaterExtension final : public shell::Extension {
 public:
  std::string name() const override { return "updater"; }

  // Throws before the updater is set if the section or the program's version cannot be used, so a
  // failed start leaves no half-configured updater.
  void initialize(shell::AppHandle& app, const nlohmann::json& settings) override {
    auto parsed = updater::UpdaterSettings::from_json(settings_with_test_overrides(settings), kTestBuild);
    if (!parsed) throw std::runtime_error("the updater settings are not usable: " + parsed.error());
    const auto current = updater::parse_version(app.context().version);
    if (!current) throw std::runtime_error("the program's version is not a semantic version");
    updater_ = std::make_shared<Updater>(*parsed, *current, updater::current_target(),
                                         app.executable_path().string(), kTestBuild);
  }

  // True means the command was taken, even when its arguments were rejected, because a reply has
  // then been given. False leaves the name to others.
  bool handle(shell::AppHandle& app, shell::Invoke& call) override {
    const std::string& command = call.request.command;
    if (command == "plugin:updater|check") {
      app.spawn([this, responder = call.responder] { check(responder); });
      return true;
    }
    if (command == "plugin:updater|download") {
      const auto rid = id_argument(call.request.args, "rid");
      const auto channel = id_argument(call.request.args, "onEvent");
      if (call.request.raw || !rid || !channel) {
        call.responder.reject("invalid args for command plugin:updater|download: rid and onEvent are required");
        return true;
      }
      // The task may run after this call has returned, so the responder, label and ids are copied
      // into it. The application and this extension are held by reference and must outlive the
      // task.
      app.spawn([this, &app, responder = call.responder, label = call.request.window_label,
                 rid = *rid, channel = *channel] { download(app, responder, label, rid, channel); });
      return true;
    }
    if (command == "plugin:updater|install") {
      const auto update = id_argument(call.request.args, "updateRid");
      const auto bytes = id_argument(call.request.args, "bytesRid");
      if (call.request.raw || !update || !bytes) {
        call.responder.reject("invalid args for command plugin:updater|install: updateRid and bytesRid are required");
        return true;
      }
      app.spawn([this, responder = call.responder, bytes = *bytes] { install(responder, bytes); });
      return true;
    }
    return false;
  }

 private:
  void check(const shell::Responder& responder) {
    auto found = updater_->check();
    if (!found) return responder.reject(found.error());
    // Success without a release means this version is current. The page gets null, and no id is
    // used up.
    if (!found->has_value()) return responder.resolve(nullptr);
    Release release = std::move(**found);
    nlohmann::json answer = {
        {"currentVersion", updater::to_string(updater_->current_version())},
        {"version", release.version},
        {"date", release.pub_date ? nlohmann::json(*release.pub_date) : nlohmann::json()},
        {"body", release.notes ? nlohmann::json(*release.notes) : nlohmann::json()},
        {"rawJson", release.raw}};
    {
      // The release is stored before the reply is sent, so the page cannot use the id too early.
      // The answer is already built by then, which is why the release can be moved.
      std::lock_guard lock(resources_.mutex);
      const auto id = resources_.next_id++;
      answer["rid"] = id;
      resources_.releases.emplace(id, std::move(release));
    }
    responder.resolve(std::move(answer));
  }

  void download(shell::AppHandle& app, const shell::Responder& responder, const std::string& label,
                std::uint64_t rid, std::uint64_t channel) {
    Release release;
    {
      std::lock_guard lock(resources_.mutex);
      auto it = resources_.releases.find(rid);
      if (it == resources_.releases.end()) return responder.reject("no update with this id");
      // Copied so that the lock is not held during the download. The entry stays in the map, so
      // the same id can be downloaded again after a failure.
      release = it->second;
    }
    // The callback borrows the label and the application, so it is valid only while this download
    // runs.
    auto bytes = updater_->download(release, [&app, &label, channel](const nlohmann::json& event) {
      app.run_callback(label, channel, event);
    });
    // A failed download or signature check ends here, before an id is taken, so the package map
    // receives nothing from it.
    if (!bytes) return responder.reject(bytes.error());
    std::uint64_t id = 0;
    {
      std::lock_guard lock(resources_.mutex);
      id = resources_.next_id++;
      resources_.packages.emplace(id, std::make_shared<const std::string>(std::move(*bytes)));
    }
    responder.resolve(id);
  }

  void install(const shell::Responder& responder, std::uint64_t bytes_rid) {
    std::shared_ptr<const std::string> package;
    {
      std::lock_guard lock(resources_.mutex);
      auto it = resources_.packages.find(bytes_rid);
      if (it == resources_.packages.end()) return responder.reject("no downloaded update with this id");
      package = it->second;
    }
    auto installed = updater_->install(*package);
    if (!installed) return responder.reject(installed.error());
    responder.resolve(nullptr);
  }

  std::shared_ptr<Updater> updater_;
  Resources resources_;
};

}  // namespace

std::unique_ptr<shell::Extension> updater_extension() { return std::make_unique<UpdaterExtension>(); }

}  // namespace zarvo
