/*
 * Tests the updater below the command layer: which addresses may be fetched, how a release
 * description and the settings are parsed, and how check, download and install run against local
 * servers. UpdaterFlow signs a package and builds an Updater for version 0.3.14; check yields a
 * Release, download turns it into verified bytes, and install puts them in place of the
 * executable. The Fetch tests call fetch directly for size caps, redirects, error statuses and
 * cut-off bodies. Failures come back as error texts, which many of the tests compare word for
 * word.
 */
#include "updater/updater.hpp"

#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <map>
#include <thread>

#include "minisign_keys.hpp"
#include "release_server.hpp"
#include "temp_dir.hpp"
#include "updater/http_fetch.hpp"

#include "../case_name.hpp"

namespace zarvo::updater {
namespace {

using zarvo::testing::base64;
using zarvo::testing::ReleaseServer;
using zarvo::testing::Reply;
using zarvo::testing::MinisignKeys;
using zarvo::testing::read_text;
using zarvo::testing::TempDir;
using zarvo::testing::write_text;

struct AllowedCase {
  const char* url;
  // Passed as the second argument of fetch_allowed; it admits plain HTTP to this machine and
  // nothing else in the cases below.
  bool loopback_http;
  bool allowed;
};

class FetchAllowed : public ::testing::TestWithParam<AllowedCase> {};

TEST_P(FetchAllowed, HttpsOnlyExceptLoopbackInTestBuilds) {
  EXPECT_EQ(fetch_allowed(GetParam().url, GetParam().loopback_http), GetParam().allowed)
      << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchAllowed,
    ::testing::Values(AllowedCase{"https://download.example/pdf/latest.json", false, true},
                      AllowedCase{"http://download.example/pdf/latest.json", false, false},
                      AllowedCase{"http://download.example/pdf/latest.json", true, false},
                      AllowedCase{"http://127.0.0.1:8000/latest.json", false, false},
                      AllowedCase{"http://127.0.0.1:8000/latest.json", true, true},
                      AllowedCase{"http://localhost/latest.json", true, true},
                      AllowedCase{"http://[::1]/latest.json", true, true},
                      AllowedCase{"http://127.0.0.1.evil.example/x", true, false},
                      AllowedCase{"ftp://download.example/x", true, false},
                      AllowedCase{"not an address", true, false}),
    zarvo::testing::named_by([](const AllowedCase& c) { return std::string(c.url) + (c.loopback_http ? " loopback allowed" : ""); }));

// A signed package, a release description naming it, and an executable to replace.
class UpdaterFlow : public ::testing::Test {
 protected:
  // The package comes to 300,026 bytes: 25 for the two script lines, 300,000 number signs and a
  // final newline. It must be on disk before sign reads it by path.
  void SetUp() override {
    package = "#!/bin/sh\necho new build\n" + std::string(300000, '#') + "\n";
    write_text(dir / "package", package);
    signature = base64(keys.sign(dir / "package", "timestamp:1 file:package"));
    executable = dir / "zarvo-pdf";
    write_text(executable, "old build");
    // Install has to keep this mode; CheckDownloadInstall reads it back as 0755.
    chmod(executable.c_str(), 0755);
  }

  std::string description(const std::string& version, const std::string& url,
                          const std::string& sig) const {
    nlohmann::json json = {
        {"version", version},
        {"notes", "  Fixes.  "},
        {"pub_date", "2026-12-01T00:00:00Z"},
        {"platforms", {{current_target(), {{"url", url}, {"signature", sig}}}}}};
    return json.dump();
  }

  // The running version is fixed at 0.3.14, so the version in a served description alone decides
  // whether check finds an update. EXPECT_TRUE is used because the ASSERT macros return without a
  // value and do not compile in a function that returns one.
  Updater updater_for(const std::string& endpoint) const {
    nlohmann::json section = {{"endpoints", {endpoint}},
                              {"pubkey", keys.public_base64()},
                              {"windows", {{"installMode", "passive"}}}};
    auto settings = UpdaterSettings::from_json(section, true);
    EXPECT_TRUE(settings) << (settings ? "" : settings.error());
    return Updater(*settings, *parse_version("0.3.14"), current_target(), executable, true);
  }

  // Built first, since keys needs it, and destroyed last, after the members that were made from
  // it.
  TempDir dir;
  MinisignKeys keys{dir, "release"};
  std::string package, signature, executable;
};

TEST_F(UpdaterFlow, CheckDownloadInstall) {
  ReleaseServer server({{"/package", {200, package, ""}}});
  ReleaseServer described({{"/pdf/latest.json",
                            {200, description("0.3.15", server.url("/package"), signature), ""}}});
  const Updater updater = updater_for(described.url("/pdf/latest.json"));

  auto found = updater.check();
  // The result has two layers: the outer one is false on an error, the inner one is empty when the
  // check worked but found nothing newer. Both must hold before (*found)-> may be used.
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->version, "0.3.15");

  std::vector<nlohmann::json> events;
  auto bytes = updater.download(**found, [&](const nlohmann::json& e) { events.push_back(e); });
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(*bytes, package);
  // Started, one or more Progress events, then Finished, so three is the least a package with
  // content can give.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["event"], "Started");
  EXPECT_EQ(events.front()["data"]["contentLength"], package.size());
  std::size_t received = 0;
  // Skips the first and last event. Writing i + 1 < size avoids size - 1, which would wrap around
  // for an empty list.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i]["event"], "Progress");
    // chunkLength is the size of one piece, not a running total: pieces of 100,000 and 200,026
    // would add up to the 300,026 bytes of the package.
    received += events[i]["data"]["chunkLength"].get<std::size_t>();
  }
  EXPECT_EQ(received, package.size());
  EXPECT_EQ(events.back()["event"], "Finished");
  EXPECT_EQ(read_text(executable), "old build");  // nothing written before install

  ASSERT_TRUE(updater.install(*bytes));
  EXPECT_EQ(read_text(executable), package);
  // The word struct is needed because stat also names the function called next. The mask 0777
  // drops the file type bits from st_mode and leaves the permissions to compare.
  struct stat info {};
  stat(executable.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

// Build metadata does not count in semantic versioning, so 0.3.14+rebuild equals 0.3.14 and is no
// update. The last entry is the counter-example: 0.3.15-rc.1 comes before 0.3.15 but after 0.3.14,
// so it is offered.
TEST_F(UpdaterFlow, SameOrOlderVersionIsNoUpdate) {
  for (const char* version : {"0.3.14", "0.3.14+rebuild", "0.3.13", "0.3.15-rc.1"}) {
    const bool newer = std::string(version) == "0.3.15-rc.1";
    ReleaseServer described({{"/latest.json", {200, description(version, "https://x/p", signature), ""}}});
    auto found = updater_for(described.url("/latest.json")).check();
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->has_value(), newer) << version;
  }
}

// A 301 from the download host to another site was once followed: the other
// site was asked, and only the signature kept its answer out.
TEST_F(UpdaterFlow, CheckAndDownloadRefuseARedirectToAnotherSite) {
  // The second site would answer with a valid description and the correctly signed package.
  // Following either redirect would therefore not fail on bad content, and the refusal can come
  // only from the redirect rule. The two servers differ in port, which is enough to make them
  // different sites.
  ReleaseServer other({{"/latest.json", {200, description("0.3.15", "https://x/p", signature), ""}},
                       {"/package", {200, package, ""}}});
  ReleaseServer host({{"/pdf/latest.json", {301, "", other.url("/latest.json")}},
                      {"/package", {301, "", other.url("/package")}}});
  const Updater updater = updater_for(host.url("/pdf/latest.json"));
  const std::string refused = "the update server redirected to another site: ";

  const auto found = updater.check();
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(), refused + other.url("/latest.json"));

  // Filled in by hand because the refused check gave no Release to download.
  Release release;
  release.version = "0.3.15";
  release.url = host.url("/package");
  release.signature = signature;
  const auto bytes = updater.download(release, nullptr);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), refused + other.url("/package"));
  // The refusal must come before the other site is contacted, not after its answer is read.
  EXPECT_EQ(other.requests(), 0);
  EXPECT_EQ(read_text(executable), "old build");
}

TEST_F(UpdaterFlow, BadSignatureIsRefusedAndNothingIsWritten) {
  std::string altered = package;
  // Byte 100 lies in the run of number signs; flipping bit 0x20 turns 0x23 into 0x03. The length
  // stays the same, so the signature has to catch the change.
  altered[100] ^= 0x20;
  ReleaseServer server({{"/package", {200, altered, ""}}});
  // The endpoint only satisfies the settings; this test never calls check, so the path is not
  // requested.
  const Updater updater = updater_for(server.url("/unused.json"));
  Release release;
  release.version = "0.3.15";
  release.url = server.url("/package");
  release.signature = signature;
  // The event callback may be null; the download still runs up to its verdict.
  auto bytes = updater.download(release, nullptr);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "the update's signature does not match its content");
  EXPECT_EQ(read_text(executable), "old build");
}

struct DescriptionCase {
  // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  std::string body;
  std::string error;
};

class BadDescription : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(BadDescription, IsRefusedWithItsReason) {
  // The target is a fixed text instead of current_target(), so the expected messages are the same
  // on each machine.
  auto release = parse_release(GetParam().body, "linux-x86_64");
  ASSERT_FALSE(release);
  EXPECT_EQ(release.error(), GetParam().error);
}

// The cases also fix the order of the checks. no_version has no package either, and bad_version
// has no platforms at all, yet both are refused for their version. The deeply nested body is
// well-formed with a good version but lacks platforms, and its depth is what gets reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDescription,
    ::testing::Values(
        DescriptionCase{"not_json", "<html>", "the release description is not JSON"},
        DescriptionCase{"no_version", R"({"platforms":{}})", "the release description has no version"},
        DescriptionCase{"bad_version", R"({"version":"latest"})",
                        "the release version latest is not a semantic version"},
        DescriptionCase{"other_platform_only",
                        R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})",
                        "the release has no package for linux-x86_64"},
        DescriptionCase{"no_signature",
                        R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"u"}}})",
                        "the release entry for linux-x86_64 lacks url or signature"},
        // 120,000 levels in 240 KB once crashed the program when the description was copied.
        DescriptionCase{"deeply_nested_extra_field",
                        R"({"version":"1.0.0","x":)" + std::string(120000, '[') + std::string(120000, ']') + "}",
                        "the release description is nested too deeply"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseRelease, KeepsOnlyTheFieldsItReads) {
  auto release = parse_release(
      R"({"version":"1.0.0","notes":"n","pub_date":"d","extra":{"a":[1,2]},)"
      R"("platforms":{"linux-x86_64":{"url":"u","signature":"s","size":9},"windows-x86_64":{"url":"w","signature":"t"}}})",
      "linux-x86_64");
  ASSERT_TRUE(release) << release.error();
  // Both sides are parsed JSON, so key order and spacing do not matter. Gone from raw are "extra",
  // the "size" inside the entry, and the entry for the other platform.
  EXPECT_EQ(release->raw, nlohmann::json::parse(
                              R"({"version":"1.0.0","notes":"n","pub_date":"d",)"
                              R"("platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})"));
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(parse_release(R"({"version":"1.0.0","notes":")" + std::string(100, '[') +
                                R"(","platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})",
                            "linux-x86_64"));
}

TEST(UpdaterSettingsFromJson, RejectsWhatCannotWork) {
  TempDir dir;
  MinisignKeys keys(dir, "k");
  const nlohmann::json good = {{"endpoints", {"https://download.example/pdf/latest.json"}},
                               {"pubkey", keys.public_base64()},
                               {"windows", {{"installMode", "passive"}}}};
  // The base must be accepted first. Each copy below changes one value of it, so a refusal can be
  // put down to that value.
  EXPECT_TRUE(UpdaterSettings::from_json(good, false));
  auto plain = good;
  plain["endpoints"] = {"http://download.example/pdf/latest.json"};
  EXPECT_FALSE(UpdaterSettings::from_json(plain, false));
  auto no_key = good;
  no_key["pubkey"] = "abc";
  EXPECT_FALSE(UpdaterSettings::from_json(no_key, false));
  auto mode = good;
  mode["windows"]["installMode"] = "silent";
  EXPECT_FALSE(UpdaterSettings::from_json(mode, false));
  EXPECT_FALSE(UpdaterSettings::from_json(nlohmann::json(), false));
}

TEST(Fetch, RefusesMoreThanTheCap) {
  ReleaseServer server({{"/big", {200, std::string(5000, 'x'), ""}}});
  FetchOptions options;
  // One byte less than the body of 5,000, so the smallest possible excess is already refused.
  options.max_bytes = 4999;
  options.allow_loopback_http = true;
  auto outcome = fetch(server.url("/big"), options);
  ASSERT_FALSE(outcome);
  EXPECT_NE(outcome.error().find("larger than allowed"), std::string::npos);
}

TEST(Fetch, RefusesARedirectToPlainHttpElsewhere) {
  ReleaseServer server({{"/moved", {302, "", "http://download.example/latest.json"}}});
  FetchOptions options;
  options.max_bytes = 1000;
  options.allow_loopback_http = true;
  auto outcome = fetch(server.url("/moved"), options);
  ASSERT_FALSE(outcome);
  // The target also lies on another site, but the HTTPS error is the one expected, so the address
  // rule is applied before the site comparison. allow_loopback_http covers the server itself and
  // does not extend to where it points.
  EXPECT_EQ(outcome.error(),
            "updates are only fetched over HTTPS: http://download.example/latest.json");
}

// Scheme, host and port make the site: a redirect keeps all three or is refused.
TEST(Fetch, FollowsARedirectOnlyWithinTheSameSite) {
  ReleaseServer other({{"/file", {200, "elsewhere", ""}}});
  ReleaseServer server({{"/file", {200, "here", ""}}});
  const std::string own = server.url("");
  const std::string port = own.substr(own.rfind(':') + 1);
  struct Case {
    const char* name;
    std::string location;
    const char* answer;  // the body fetched, or nothing when refused
  };
  // The last case reaches the same machine and port as the server, but hosts are compared by name,
  // so localhost is another site. The bodies "here" and "elsewhere" tell which server answered.
  const Case cases[] = {
      {"same site, another path", "/file", "here"},
      {"same site, written in full", server.url("/file"), "here"},
      {"another port", other.url("/file"), nullptr},
      {"another name for the same host", "http://localhost:" + port + "/file", nullptr},
  };
  for (const auto& c : cases) {
    // One server is kept for all cases and only its reply for /moved is replaced, so the port
    // worked out above stays right.
    server.set_reply("/moved", {302, "", c.location});
    FetchOptions options;
    options.max_bytes = 1000;
    options.allow_loopback_http = true;
    const auto outcome = fetch(server.url("/moved"), options);
    if (c.answer != nullptr) {
      ASSERT_TRUE(outcome) << c.name << ": " << outcome.error();
      EXPECT_EQ(*outcome, c.answer) << c.name;
    } else {
      ASSERT_FALSE(outcome) << c.name;
      EXPECT_EQ(outcome.error(), "the update server redirected to another site: " + c.location) << c.name;
    }
  }
  EXPECT_EQ(other.requests(), 0);
}

TEST(Fetch, RefusesAnErrorStatus) {
  // With no replies registered, a request for /missing gets status 404.
  ReleaseServer server({});
  FetchOptions options;
  options.max_bytes = 1000;
  options.allow_loopback_http = true;
  auto outcome = fetch(server.url("/missing"), options);
  ASSERT_FALSE(outcome);
  EXPECT_NE(outcome.error().find("HTTP status 404"), std::string::npos);
}

TEST(Fetch, RefusesATruncatedBody) {
  // A server that announces more than it sends, then hangs up.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Zeroed, so the port is 0 and the system picks a free one; getsockname below reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening starts before the thread and the fetch, so the connection is queued even if accept
  // has not been reached yet.
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::thread serve([listener] {
    const int connection = accept(listener, nullptr, nullptr);
    char request[4096];
    (void)!read(connection, request, sizeof request);
    // Announces 100 bytes but sends the 5 of "short"; the close that follows leaves 95 missing.
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort";
    (void)!write(connection, reply.data(), reply.size());
    close(connection);
  });
  FetchOptions options;
  options.max_bytes = 1000;
  options.allow_loopback_http = true;
  auto outcome = fetch("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/p", options);
  // Join before closing the listener, which the thread still uses in accept. Destroying a thread
  // that was not joined would end the whole test program.
  serve.join();
  close(listener);
  EXPECT_FALSE(outcome);
}

}  // namespace
}  // namespace zarvo::updater
