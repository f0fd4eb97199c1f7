/*
 * Drives the updater extension through its check, download and install commands, against loopback
 * servers and a fake app. SetUp signs a package and places an old executable; a test that fetches
 * then starts its servers, calls configure with the description's URL and sends commands after
 * that. The id answered by check goes into download and install, and the id answered by download
 * names the bytes to install. Reading the executable back shows whether a step wrote to it.
 */
#include "updater/updater_extension.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fake_app.hpp"
#include "minisign_keys.hpp"
#include "release_server.hpp"
#include "temp_dir.hpp"
#include "updater/updater.hpp"

namespace zarvo {
namespace {

using shell::InvokeReply;
using testing::FakeApp;
using testing::json_call;
using testing::MinisignKeys;
using testing::read_text;
using testing::ReleaseServer;
using testing::TempDir;
using testing::write_text;

class UpdaterExtensionFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    package = "#!/bin/sh\necho new\n" + std::string(100000, '#');
    // The file has to exist before the next line, since sign is given its path and not its bytes.
    write_text(dir / "package", package);
    signature = testing::base64(keys.sign(dir / "package", "timestamp:2 file:package"));
    app.executable = dir / "zarvo-pdf";
    write_text(app.executable, "old build");
    chmod(app.executable.c_str(), 0755);
  }

  void configure(const std::string& endpoint) {
#ifndef ZARVO_TEST_HOOKS
    GTEST_SKIP() << "only test builds may fetch from a loopback server";
#endif
    // The settings are stored through mutable_context first, because initialize is handed the
    // record read back from the same context.
    app.mutable_context().plugins["updater"] = {
        {"endpoints", {endpoint}}, {"pubkey", keys.public_base64()}, {"windows", {{"installMode", "passive"}}}};
    extension->initialize(app, app.context().plugins["updater"]);
  }

  InvokeReply call(shell::InvokeRequest request) {
    return testing::invoke([this](shell::Invoke& c) { return extension->handle(app, c); }, std::move(request));
  }

  // The platform key is current_target(), so the package matches whichever machine runs the test.
  std::string description(const std::string& url, const std::string& sig) {
    return nlohmann::json{{"version", "0.4.0-rc.1"},
                          {"notes", "Notes"},
                          {"pub_date", "2026-12-01T00:00:00Z"},
                          {"platforms", {{updater::current_target(), {{"url", url}, {"signature", sig}}}}}}
        .dump();
  }

  TempDir dir;
  // Members are built in declaration order and destroyed in reverse, so dir must stay above keys,
  // which is built from it.
  MinisignKeys keys{dir, "release"};
  FakeApp app;
  std::unique_ptr<shell::Extension> extension = updater_extension();
  std::string package, signature;
};

TEST_F(UpdaterExtensionFlow, CheckDownloadInstallThroughTheCommands) {
  // This server starts first because its URL is part of the description that the second one
  // serves.
  ReleaseServer files({{"/package", {200, package, ""}}});
  ReleaseServer described({{"/pdf/latest.json", {200, description(files.url("/package"), signature), ""}}});
  configure(described.url("/pdf/latest.json"));
  EXPECT_EQ(extension->name(), "updater");

  const InvokeReply found = call(json_call("plugin:updater|check"));
  ASSERT_EQ(found.kind, InvokeReply::Kind::Json) << found.error;
  EXPECT_EQ(found.value["version"], "0.4.0-rc.1");
  EXPECT_EQ(found.value["currentVersion"], "0.3.14");
  EXPECT_EQ(found.value["body"], "Notes");
  EXPECT_EQ(found.value["date"], "2026-12-01T00:00:00Z");
  EXPECT_EQ(found.value["rawJson"]["version"], "0.4.0-rc.1");
  const auto rid = found.value["rid"].get<std::uint64_t>();

  // Events arrive in app.callbacks under the number given as onEvent, here 7.
  const InvokeReply downloaded = call(json_call("plugin:updater|download", {{"onEvent", 7}, {"rid", rid}}));
  ASSERT_EQ(downloaded.kind, InvokeReply::Kind::Json) << downloaded.error;
  const auto& events = app.callbacks[7];
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["event"], "Started");
  EXPECT_EQ(events.back()["event"], "Finished");
  // Download alone must leave the program as it was; the bytes wait under their id until install.
  EXPECT_EQ(read_text(app.executable), "old build");

  const InvokeReply installed = call(json_call(
      "plugin:updater|install", {{"updateRid", rid}, {"bytesRid", downloaded.value.get<std::uint64_t>()}}));
  ASSERT_EQ(installed.kind, InvokeReply::Kind::Json) << installed.error;
  EXPECT_EQ(read_text(app.executable), package);
}

TEST_F(UpdaterExtensionFlow, BadSignatureLeavesTheProgramUnchanged) {
  std::string altered = package;
  // Swapping the last character keeps the length, so a size comparison could not tell the two
  // packages apart.
  altered.back() = '!';
  ReleaseServer files({{"/package", {200, altered, ""}}});
  ReleaseServer described({{"/latest.json", {200, description(files.url("/package"), signature), ""}}});
  configure(described.url("/latest.json"));
  const auto rid = call(json_call("plugin:updater|check")).value["rid"].get<std::uint64_t>();
  const InvokeReply downloaded = call(json_call("plugin:updater|download", {{"onEvent", 1}, {"rid", rid}}));
  ASSERT_EQ(downloaded.kind, InvokeReply::Kind::Error);
  EXPECT_EQ(downloaded.error, "the update's signature does not match its content");
  // No bytes were kept, so nothing can be installed.
  const InvokeReply installed = call(json_call("plugin:updater|install", {{"updateRid", rid}, {"bytesRid", rid + 1}}));
  EXPECT_EQ(installed.kind, InvokeReply::Kind::Error);
  EXPECT_EQ(read_text(app.executable), "old build");
}

TEST_F(UpdaterExtensionFlow, NoNewerVersionAnswersNull) {
  // The version equals the running 0.3.14, so check answers JSON null instead of an object with an
  // rid. The url "u" is a filler that the check accepts without fetching it.
  ReleaseServer described({{"/latest.json",
                             {200,
                              nlohmann::json{{"version", "0.3.14"},
                                             {"platforms", {{updater::current_target(), {{"url", "u"}, {"signature", "s"}}}}}}
                                  .dump(),
                              ""}}});
  configure(described.url("/latest.json"));
  EXPECT_TRUE(call(json_call("plugin:updater|check")).value.is_null());
}

TEST_F(UpdaterExtensionFlow, UnusableSettingsStopStartUp) {
  // This test does not go through configure, so it also runs without ZARVO_TEST_HOOKS. Bad
  // settings surface as an exception from initialize, before a command is handled.
  app.mutable_context().plugins["updater"] = {{"endpoints", {"https://x/latest.json"}}, {"pubkey", "nope"}};
  EXPECT_THROW(extension->initialize(app, app.context().plugins["updater"]), std::exception);
}

TEST_F(UpdaterExtensionFlow, ConfiguredKeyOfTheProgramParses) {
  // The form the configuration record holds: Base64 of the whole key file.
  const std::string configured =
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNzcxMjAyNUNGMkE0RkU1RgpSV1JmL3FUeVhBSVNkemt2TDdz"
      "Zm51K0pxcjUzMG5ESWNVbHQvMlpMTUx6M1lrWFNXaENKdG40bgo=";
  // The two literals join into one string, and 152 is a multiple of four, as padded Base64 must
  // be.
  EXPECT_EQ(configured.size(), 152u);
  EXPECT_TRUE(updater::parse_public_key(configured));
}

}  // namespace
}  // namespace zarvo
