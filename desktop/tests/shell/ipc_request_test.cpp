/*
 * Tests the path of a page's call through the bridge. make_invoke_request() turns an HTTP-like
 * request into an InvokeRequest or an error text, string_argument() takes an argument out of it,
 * and a Responder carries the reply back exactly once. ipc_http_answer() then turns that reply
 * into status, content type, headers and body. The remaining tests cover the helpers that look at
 * an address or at headers alone, such as the check of a declared body length against a limit.
 */
#include "shell/ipc_request.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <thread>

namespace zarvo::shell {
namespace {

// The body is copied by its length, so zero bytes inside it survive. Every request built here
// comes from the window "main".
IpcHttpRequest http(std::string uri, std::vector<std::pair<std::string, std::string>> headers, std::string body) {
  return IpcHttpRequest{std::move(uri), std::move(headers), Bytes(body.begin(), body.end()), "main"};
}

// The command is percent-decoded from the path: %3A becomes ":" and %7C becomes "|". Parameters
// after the content type are cut off, and of two headers whose names differ only in case the first
// one wins.
TEST(IpcRequestTest, JsonCall) {
  auto r = make_invoke_request(http("ipc://localhost/plugin%3Awindow%7Cset_title",
                                    {{"Origin", "zarvo://localhost"},
                                     {"Content-Type", "application/json; charset=UTF-8"},
                                     {"X-Thing", "first"},
                                     {"x-thing", "second"}},
                                    R"({"label":"main","value":"Tiêu đề"})"));
  // std::get throws if the result holds an error text instead, which fails the test. req refers
  // into r, so r has to stay alive while it is used.
  auto& req = std::get<InvokeRequest>(r);
  EXPECT_EQ(req.command, "plugin:window|set_title");
  EXPECT_EQ(req.window_label, "main");
  EXPECT_EQ(req.origin, "zarvo://localhost");
  EXPECT_EQ(req.content_type, "application/json");
  EXPECT_EQ(*req.header("x-thing"), "first");
  EXPECT_FALSE(req.raw);
  EXPECT_EQ(req.args["value"], "Tiêu đề");
}

TEST(IpcRequestTest, RawCallKeepsBytesAndHeaders) {
  // The length is given because the text starts with a zero byte; without it the string would end
  // up empty. It counts three escaped bytes and the four of "%PDF".
  std::string body("\x00\x01\xff%PDF", 7);
  auto r = make_invoke_request(http("ipc://localhost/save_file?x#y",
                                    {{"Content-Type", "application/octet-stream"}, {"X-File-Name", "a%20b.pdf"}}, body));
  auto& req = std::get<InvokeRequest>(r);
  // The query and the fragment are not part of the command.
  EXPECT_EQ(req.command, "save_file");
  EXPECT_TRUE(req.raw);
  EXPECT_EQ(std::string(req.body.begin(), req.body.end()), body);
  // Header values are passed on as sent. Unlike the command, they are not percent-decoded.
  EXPECT_EQ(*req.header("x-file-name"), "a%20b.pdf");
  EXPECT_EQ(req.header("X-File-Name"), nullptr);  // look-ups use lower-case names
}

// With neither a body nor a content type the call still counts as JSON, so a command without
// arguments can read args as an object.
TEST(IpcRequestTest, EmptyBodyIsAnEmptyArgumentObject) {
  auto r = make_invoke_request(http("ipc://localhost/take_opened_files", {}, ""));
  auto& req = std::get<InvokeRequest>(r);
  EXPECT_FALSE(req.raw);
  EXPECT_TRUE(req.args.is_object() && req.args.empty());
}

// A malformed call gives the other alternative of the result, the error text itself, and no
// request at all.
TEST(IpcRequestTest, RejectsMalformedCalls) {
  struct Case {
    const char* uri;
    const char* type;
    const char* body;
    const char* error;
  };
  const Case cases[] = {
      {"ipc://localhost/desktop_edition", "application/json", "{not json",
       "invalid JSON arguments for command desktop_edition: the request body is not JSON"},
      {"ipc://localhost/", "application/json", "{}", "the IPC call names no command"},
      {"http://localhost/save_file", "application/json", "{}", "unexpected IPC address: http://localhost/save_file"},
  };
  for (const auto& c : cases) {
    auto r = make_invoke_request(http(c.uri, {{"Content-Type", c.type}}, c.body));
    // Stops here on a wrong alternative, since the std::get below would throw and hide which
    // address failed.
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.uri;
    EXPECT_EQ(std::get<std::string>(r), c.error);
  }
}

// A value and an error both travel as JSON and are told apart by the status, 200 or 400. Raw bytes
// go out unchanged as an octet stream.
TEST(IpcRequestTest, Answers) {
  auto ok = ipc_http_answer(InvokeReply::json({"a", "b"}));
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.content_type, "application/json");
  EXPECT_EQ(std::string(ok.body.begin(), ok.body.end()), R"(["a","b"])");
  auto bytes = ipc_http_answer(InvokeReply::raw({1, 2, 3}));
  EXPECT_EQ(bytes.status, 200);
  EXPECT_EQ(bytes.content_type, "application/octet-stream");
  EXPECT_EQ(bytes.body, (Bytes{1, 2, 3}));
  // A byte answer tells its length ahead, after the bytes' own metadata.
  EXPECT_EQ(bytes.headers, (ReplyHeaders{{"x-body-length", "3"}}));
  auto described = ipc_http_answer(InvokeReply::raw({4}, {{"x-file-modified", "17"}}));
  EXPECT_EQ(described.headers, (ReplyHeaders{{"x-file-modified", "17"}, {"x-body-length", "1"}}));
  auto empty = ipc_http_answer(InvokeReply::raw({}));
  EXPECT_EQ(empty.headers, (ReplyHeaders{{"x-body-length", "0"}}));
  // A file's answer tells the length read from it, past 4 GiB too.
  auto file = ipc_http_answer(InvokeReply::file_bytes(std::make_shared<FileBody>(::open("/dev/null", O_RDONLY), 5000000000ULL),
                                                      {{"x-file-modified", "9"}}));
  // /dev/null has no bytes to give, so the header must come from the length handed to FileBody.
  // 5000000000 is above 4294967296 and would come out wrong if it passed through 32 bits.
  EXPECT_EQ(file.headers, (ReplyHeaders{{"x-file-modified", "9"}, {"x-body-length", "5000000000"}}));
  auto err = ipc_http_answer(InvokeReply::reject("Command \"x\" not found"));
  EXPECT_EQ(err.status, 400);
  EXPECT_EQ(err.content_type, "application/json");
  // The body of an error is a JSON string, with its own quotes around it and the inner ones
  // escaped.
  EXPECT_EQ(std::string(err.body.begin(), err.body.end()), R"("Command \"x\" not found")");
}

// An empty result means success, with the text stored in out; otherwise the result is the message
// for the page. Missing key, wrong type and raw body each have their own wording, compared here
// letter by letter.
TEST(IpcRequestTest, StringArgumentTexts) {
  InvokeRequest req;
  req.command = "read_opened_file";
  std::string out;
  req.args = {{"path", "/tmp/a.pdf"}};
  EXPECT_FALSE(string_argument(req, "path", out));
  EXPECT_EQ(out, "/tmp/a.pdf");
  req.args = {{"other", 1}};
  EXPECT_EQ(*string_argument(req, "path", out),
            "invalid args `path` for command `read_opened_file`: command read_opened_file missing required key path");
  req.args = {{"path", 5}};
  EXPECT_EQ(*string_argument(req, "path", out),
            "invalid args `path` for command `read_opened_file`: invalid type: integer `5`, expected a string");
  // args still holds the number from the step before, yet the message is about the bytes payload,
  // so the raw flag is judged before the arguments.
  req.raw = true;
  EXPECT_EQ(*string_argument(req, "path", out),
            "invalid args `path` for command `read_opened_file`: command read_opened_file expected a value for key "
            "path but the IPC call used a bytes payload");
}

// Copies of a Responder share one answer: the first resolve() or reject() on any of them counts
// and later ones are ignored. When the last copy goes without having answered, an error is sent in
// its place, so the page's call still ends.
TEST(ResponderTest, AnswersOnceAndNeverLeavesTheCallHanging) {
  std::vector<InvokeReply> got;
  {
    Responder r([&](InvokeReply reply) { got.push_back(std::move(reply)); });
    Responder copy = r;
    std::thread t([copy] { copy.resolve("saved"); });
    // got has no lock, so the thread must have ended before this one touches the list again.
    t.join();
    r.reject("late");
    // The original reports itself as answered although the answer was given through its copy.
    EXPECT_TRUE(r.answered());
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].value, "saved");
  got.clear();
  { Responder dropped([&](InvokeReply reply) { got.push_back(std::move(reply)); }); }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, InvokeReply::Kind::Error);
}

// The plugin name stands between "plugin:" and "|", the command's own name after it. A name
// without that prefix is an application command and gives false.
TEST(IpcRequestTest, SplitsPluginCommands) {
  std::string plugin, name;
  EXPECT_TRUE(split_plugin_command("plugin:event|listen", plugin, name));
  EXPECT_EQ(plugin, "event");
  EXPECT_EQ(name, "listen");
  EXPECT_FALSE(split_plugin_command("save_file", plugin, name));
}

// The result has three forms: monostate when no length is declared, the count when it is within
// the limit, and a text when the request has to be refused. Spaces around the number are accepted,
// but a sign, a unit or an empty value is not.
TEST(IpcRequestTest, DeclaredBodyLength) {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  const std::string too_large = "the request body is larger than the limit of 6 bytes";
  const std::string not_a_count = "the request declares a body length that is not a count of bytes: ";
  struct Case {
    Headers headers;
    std::variant<std::monostate, std::uint64_t, std::string> expected;
  };
  // The 23-digit value does not fit into 64 bits, so it is reported as no count of bytes and not
  // as too large. In the last case Content-Length wins although it stands second in the list, so
  // order does not decide.
  const Case cases[] = {
      {{{"Content-Type", "application/octet-stream"}}, std::monostate{}},
      {{{"X-Body-Length", "6"}}, std::uint64_t{6}},  // exactly the limit is accepted
      {{{"x-body-length", " 0 "}}, std::uint64_t{0}},
      {{{"x-body-length", "7"}}, too_large},
      {{{"x-body-length", "99999999999999999999999"}}, not_a_count + "99999999999999999999999"},
      {{{"x-body-length", "-1"}}, not_a_count + "-1"},
      {{{"x-body-length", "6 bytes"}}, not_a_count + "6 bytes"},
      {{{"x-body-length", ""}}, not_a_count},
      // A length the web view itself declares comes first.
      {{{"x-body-length", "2"}, {"Content-Length", "5"}}, std::uint64_t{5}},
  };
  // The limit of 6 is passed in to keep the numbers small; the call below leaves it out and so
  // gets the default, kMaxRequestBody.
  for (const auto& c : cases) EXPECT_EQ(declared_body_length(c.headers, 6), c.expected) << c.headers[0].second;
  // The bridge's own limit.
  EXPECT_EQ(declared_body_length({{"x-body-length", std::to_string(kMaxRequestBody + 1)}}),
            (std::variant<std::monostate, std::uint64_t, std::string>(
                "the request body is larger than the limit of " + std::to_string(kMaxRequestBody) + " bytes")));
}

// The command is decoded as in a full request, %5F giving "_", and an address with another scheme
// gives an empty name. The raw check ignores case in both the header's name and its value, drops
// parameters, and answers false when there is no content type.
TEST(IpcRequestTest, TheCommandOfAnAddressAndARawBodyAreTold) {
  EXPECT_EQ(command_of_uri("ipc://localhost/save_file"), "save_file");
  EXPECT_EQ(command_of_uri("ipc://localhost/save%5Ffile?x"), "save_file");
  EXPECT_EQ(command_of_uri("zarvo://localhost/save_file"), "");
  EXPECT_TRUE(is_raw_body({{"Content-Type", "Application/Octet-Stream; charset=x"}}));
  EXPECT_FALSE(is_raw_body({{"content-type", "application/json"}}));
  EXPECT_FALSE(is_raw_body({}));
}

}  // namespace
}  // namespace zarvo::shell
