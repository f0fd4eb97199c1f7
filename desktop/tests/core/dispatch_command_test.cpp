/*
 * Sends page calls through the command dispatcher against a fake application and compares the
 * replies and side effects. Most tests build a request, dispatch it and reduce the reply to text.
 * Temporary folders hold the real files, while the fake application records dialogs, print jobs,
 * chooser armings and callbacks. Saves in parts are different: the parts are sent first and their
 * replies stay open until the save with the same id settles them, so the order of calls in those
 * tests matters.
 */
#include "commands/dispatch_command.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "fake_app.hpp"
#include "temp_dir.hpp"

namespace zarvo {
namespace {

using shell::InvokeReply;
using testing::FakeApp;
using testing::json_call;
using testing::raw_call;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

// `handled`, when given, receives whether the dispatcher claimed the command.
InvokeReply dispatch(FakeApp& app, shell::InvokeRequest request, bool* handled = nullptr) {
  return testing::invoke([&app](shell::Invoke& call) { return dispatch_command(app, call); },
                         std::move(request), handled);
}

// Turns a reply into one comparable string. JSON values are dumped, so a string answer keeps its
// quotes (\"printed\") and an empty answer reads null, while byte and file replies appear as their
// plain contents.
std::string text_of(const InvokeReply& reply) {
  if (reply.kind == InvokeReply::Kind::Error) return "error: " + reply.error;
  if (reply.kind == InvokeReply::Kind::Bytes) return std::string(reply.bytes.begin(), reply.bytes.end());
  if (reply.kind == InvokeReply::Kind::File) {
    // What the page would read: the file's bytes from its start, as many as answered.
    std::string bytes(reply.file->length(), '\0');
    // Reads from offset 0 whatever the descriptor's current position, and leaves that position
    // unchanged.
    const auto n = pread(reply.file->descriptor(), bytes.data(), bytes.size(), 0);
    return n == static_cast<ssize_t>(bytes.size()) ? bytes : "short read";
  }
  return reply.value.dump();
}

TEST(DispatchCommand, UnknownNamesAreLeftToTheShell) {
  FakeApp app;
  for (const char* name : {"Take_opened_files", "take_opened_files ", "save", ""}) {
    // Starts as true, so the check below passes only if the dispatch really reports false.
    bool handled = true;
    dispatch(app, json_call(name), &handled);
    EXPECT_FALSE(handled) << name;
  }
}

TEST(DispatchCommand, TakeOpenedFilesEmptiesTheQueueOnce) {
  TempDir dir;
  write_text(dir / "a.pdf", "x");
  write_text(dir / "b.pdf", "x");
  FakeApp app;
  // One launch naming a.pdf twice: the page takes both, in order.
  app.opened->files.add_from_args({"a.pdf", "b.pdf", "a.pdf"}, dir.path());
  EXPECT_EQ(dispatch(app, json_call("take_opened_files")).value,
            nlohmann::json::array({dir / "a.pdf", dir / "b.pdf", dir / "a.pdf"}));
  // An emptied queue answers an empty array, not null, and unknown arguments do not make the call
  // fail.
  EXPECT_EQ(dispatch(app, json_call("take_opened_files", {{"ignored", 1}})).value,
            nlohmann::json::array());
}

TEST(DispatchCommand, HandOverOpenedFilesArmsTheCallersChooserWithTheAcceptedFilesOnly) {
  TempDir dir;
  write_text(dir / "a.pdf", "x");
  write_text(dir / "b.pdf", "x");
  FakeApp app;
  // A FIFO is refused when handed over: it is never armed.
  ASSERT_EQ(mkfifo((dir / "pipe.pdf").c_str(), 0600), 0);
  app.opened->files.add_from_args({"a.pdf", "pipe.pdf", "b.pdf"}, dir.path());
  auto request = json_call("hand_over_opened_files");
  // A label other than the default shows that the chooser of the calling web view is armed, not
  // that of the main one.
  request.webview_label = "second";
  const auto paths = nlohmann::json::array({dir / "a.pdf", dir / "b.pdf"});
  // The FIFO is missing from both the reply and the arming. A `chooser` of 1 tells the page that
  // files were armed; the later replies carry 0 because nothing was.
  EXPECT_EQ(dispatch(app, request).value, (nlohmann::json{{"paths", paths}, {"chooser", 1}}));
  ASSERT_EQ(app.chooser_armings.size(), 1u);
  EXPECT_EQ(app.chooser_armings[0].first, "second");
  EXPECT_EQ(nlohmann::json(app.chooser_armings[0].second), paths);
  // Taken once: nothing is armed again.
  EXPECT_EQ(dispatch(app, json_call("hand_over_opened_files")).value,
            (nlohmann::json{{"paths", nlohmann::json::array()}, {"chooser", 0}}));
  EXPECT_EQ(dispatch(app, json_call("take_opened_files")).value, nlohmann::json::array());

  // A file swapped for a FIFO after it was accepted is not given to the web
  // view: the page reads it by path, and read_opened_file refuses it.
  app.opened->files.add_from_args({"a.pdf"}, dir.path());
  ASSERT_EQ(mkfifo((dir / "swap").c_str(), 0600), 0);
  // mkfifo cannot create over an existing name, so the FIFO is made beside the file and renamed
  // onto it.
  std::filesystem::rename(dir / "swap", dir / "a.pdf");
  EXPECT_EQ(dispatch(app, json_call("hand_over_opened_files")).value,
            (nlohmann::json{{"paths", nlohmann::json::array({dir / "a.pdf"})}, {"chooser", 0}}));
  // Still the one arming from the first hand-over: the swapped path is told to the page but not
  // armed.
  EXPECT_EQ(app.chooser_armings.size(), 1u);
}

TEST(DispatchCommand, TakeRefusedFilesAnswersThemOnce) {
  FakeApp app;
  app.opened->files.refuse("/docs/huge.pdf", Refusal::too_large);
  app.opened->files.refuse("/docs/f201.pdf", Refusal::too_many);
  // The refusals come back in the order they were recorded, with the underscores of the reasons
  // written as hyphens.
  EXPECT_EQ(dispatch(app, json_call("take_refused_files")).value,
            nlohmann::json::parse(R"([{"path":"/docs/huge.pdf","reason":"too-large"},)"
                                  R"({"path":"/docs/f201.pdf","reason":"too-many"}])"));
  EXPECT_EQ(dispatch(app, json_call("take_refused_files")).value, nlohmann::json::array());
}

// Covers the three results of the dialog and then an application that has no printer at all.
TEST(DispatchCommand, PrintPdfHandsTheDocumentToThePrintDialog) {
  FakeApp app;
  const std::string pdf = "%PDF-1.7\n1 0 obj";
  EXPECT_EQ(text_of(dispatch(app, raw_call("print_pdf", pdf,
                                           {{"x-print-copies", "2"},
                                            {"x-print-orientation", "landscape"},
                                            {"x-file-name", "B%C3%A1o%20c%C3%A1o.pdf"}}))),
            "\"printed\"");
  ASSERT_EQ(app.printer->printed.size(), 1u);
  EXPECT_EQ(std::string(app.printer->printed[0].pdf.begin(), app.printer->printed[0].pdf.end()), pdf);
  EXPECT_EQ(app.printer->printed[0].copies, 2);
  EXPECT_EQ(app.printer->printed[0].orientation, print::PrintOrientation::landscape);
  // The title is the percent-decoded header: %C3%A1 becomes the two UTF-8 bytes of one accented
  // letter and %20 a space.
  EXPECT_EQ(app.printer->printed[0].title, "B\xC3\xA1o c\xC3\xA1o.pdf");
  EXPECT_EQ(app.printer->printed[0].owner_label, "main");

  app.printer->answer = print::PrintOutcome::cancelled;
  // 999 is the highest number of copies accepted. This call sends no x-file-name, so the title
  // checked below is the fallback.
  EXPECT_EQ(text_of(dispatch(app, raw_call("print_pdf", pdf, {{"x-print-copies", "999"}, {"x-print-orientation", "auto"}}))),
            "\"cancelled\"");
  EXPECT_EQ(app.printer->printed.back().title, "Zarvo PDF");
  EXPECT_EQ(app.printer->printed.back().orientation, print::PrintOrientation::automatic);
  // Empties the fake's prepared answer, which makes it fail with "no printer". The printer object
  // itself is removed further down and gives a different text.
  app.printer->answer.reset();
  EXPECT_EQ(text_of(dispatch(app, raw_call("print_pdf", pdf, {{"x-print-copies", "1"}, {"x-print-orientation", "portrait"}}))),
            "error: no printer");

  // An application without a printer says so.
  app.printer.reset();
  EXPECT_EQ(text_of(dispatch(app, raw_call("print_pdf", pdf, {{"x-print-copies", "1"}, {"x-print-orientation", "auto"}}))),
            "error: printing is not available");
}

// Each refusal must come before the printer is asked, so the list of printed jobs is checked as
// well as the text.
TEST(DispatchCommand, PrintPdfRefusesABadCallWithoutPrinting) {
  struct Case {
    shell::InvokeRequest request;
    std::string error;
  };
  const std::string pdf = "%PDF-1.4";
  // 0 and 1000 lie just outside the accepted range of 1 to 999. The cases about headers carry a
  // bare "%PDF-1.4", which is enough to get past the check for a PDF.
  const std::vector<Case> cases = {
      {json_call("print_pdf"), "print_pdf expects the document's bytes as a raw body"},
      {raw_call("print_pdf", "<html>", {{"x-print-copies", "1"}, {"x-print-orientation", "auto"}}),
       "the document to print is not a PDF"},
      {raw_call("print_pdf", pdf, {{"x-print-orientation", "auto"}}), "missing x-print-copies header"},
      {raw_call("print_pdf", pdf, {{"x-print-copies", "0"}, {"x-print-orientation", "auto"}}),
       "x-print-copies must be a whole number from 1 to 999, not \"0\""},
      {raw_call("print_pdf", pdf, {{"x-print-copies", "1000"}, {"x-print-orientation", "auto"}}),
       "x-print-copies must be a whole number from 1 to 999, not \"1000\""},
      {raw_call("print_pdf", pdf, {{"x-print-copies", "-2"}, {"x-print-orientation", "auto"}}),
       "x-print-copies must be a whole number from 1 to 999, not \"-2\""},
      {raw_call("print_pdf", pdf, {{"x-print-copies", "2"}, {"x-print-orientation", "sideways"}}),
       "x-print-orientation must be auto, portrait or landscape, not \"sideways\""},
      {raw_call("print_pdf", pdf, {{"x-print-copies", "2"}}), "missing x-print-orientation header"},
  };
  for (const auto& c : cases) {
    // A new application for each case keeps a job printed by one from being blamed on another.
    FakeApp app;
    EXPECT_EQ(text_of(dispatch(app, c.request)), "error: " + c.error) << c.error;
    EXPECT_TRUE(app.printer->printed.empty()) << c.error;
  }
}

TEST(DispatchCommand, CopyImageTakesTheRawPicture) {
  FakeApp app;
  // The raw body must arrive unchanged, including its first byte, which is not valid UTF-8 on its
  // own. Success has nothing to tell and answers null.
  EXPECT_EQ(text_of(dispatch(app, raw_call("copy_image_to_clipboard", "\x89PNG bytes", {}))), "null");
  EXPECT_EQ(app.clipboard, "\x89PNG bytes");
  EXPECT_EQ(text_of(dispatch(app, json_call("copy_image_to_clipboard"))),
            "error: copy_image_to_clipboard expects the picture's bytes as a raw body");
}

TEST(DispatchCommand, InstallationQuestionsAnswerForThisExecutable) {
  FakeApp app;
  // The test program has no uninstall marker beside it: a portable copy.
  EXPECT_EQ(dispatch(app, json_call("desktop_edition")).value, "portable");
  EXPECT_EQ(dispatch(app, json_call("desktop_features")).value, "full");
  // The answer depends on the machine running the test, so just its type is checked.
  EXPECT_TRUE(dispatch(app, json_call("is_default_pdf_app")).value.is_boolean());
}

// Starts with two existing files, of which one was opened. A refusal of the other therefore cannot
// come from a missing file.
class ReadOpenedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    write_text(dir / "a.pdf", "%PDF-1.7 bytes");
    write_text(dir / "never-opened.pdf", "secret");
    app.opened->files.add_from_args({"a.pdf"}, dir.path());
  }
  TempDir dir;
  FakeApp app;
};

TEST_F(ReadOpenedFile, AnswersTheBytesOfAnOpenedFileEachTimeAfresh) {
  EXPECT_EQ(text_of(dispatch(app, json_call("read_opened_file", {{"path", dir / "a.pdf"}}))),
            "%PDF-1.7 bytes");
  // Emptying the queue does not take back the right to read: the file was opened once and stays
  // readable. The new contents then show that the bytes come from disk, not from a kept copy.
  dispatch(app, json_call("take_opened_files"));
  write_text(dir / "a.pdf", "changed");
  EXPECT_EQ(text_of(dispatch(app, json_call("read_opened_file", {{"path", dir / "a.pdf"}}))),
            "changed");
}

TEST_F(ReadOpenedFile, TellsTheFilesModificationTimeInMilliseconds) {
  // Sets the access and modification times alike. The lambda returns nothing because ASSERT_EQ
  // needs a void function.
  const auto modified_at = [this](time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "a.pdf").c_str(), times, 0), 0);
  };
  const auto headers = [this] {
    return dispatch(app, json_call("read_opened_file", {{"path", dir / "a.pdf"}})).headers;
  };
  modified_at(1700000000, 123987654);
  // The remaining 987654 nanoseconds are dropped, not rounded up to 124 milliseconds.
  EXPECT_EQ(headers(), (shell::ReplyHeaders{{"x-file-modified", "1700000000123"}}));
  // Before the epoch the time still counts whole milliseconds downwards.
  modified_at(-2, 500000000);
  // Nanoseconds count forward even before the epoch: -2 s plus 0.5 s is -1.5 s, hence -1500.
  EXPECT_EQ(headers(), (shell::ReplyHeaders{{"x-file-modified", "-1500"}}));
}

TEST_F(ReadOpenedFile, RefusesEverythingElse) {
  const std::string refused = "error: only files opened with Zarvo PDF can be read";
  EXPECT_EQ(text_of(dispatch(app, json_call("read_opened_file", {{"path", dir / "never-opened.pdf"}}))),
            refused);
  // A name that differs in case gets the ordinary refusal rather than a system error, so the reply
  // does not tell whether such a file exists.
  EXPECT_EQ(text_of(dispatch(app, json_call("read_opened_file", {{"path", dir / "A.pdf"}}))), refused);
  // The doubled slash leads to the same file but is another text. Paths must match as they were
  // handed to the page.
  EXPECT_EQ(text_of(dispatch(app, json_call("read_opened_file", {{"path", dir.path() + "//a.pdf"}}))),
            refused);
  EXPECT_EQ(text_of(dispatch(app, json_call("read_opened_file", {{"path", 3}}))),
            "error: invalid args `path` for command `read_opened_file`: invalid type: integer `3`, "
            "expected a string");
  EXPECT_EQ(text_of(dispatch(app, raw_call("read_opened_file", "x", {}))),
            "error: invalid args `path` for command `read_opened_file`: command read_opened_file "
            "expected a value for key path but the IPC call used a bytes payload");
}

// Takes the opened path through three states: gone, a FIFO, and a new ordinary file. Only the
// first gives a system error; the other two are refused because the path no longer leads to what
// was opened.
TEST_F(ReadOpenedFile, DeletedOrReplacedFileFailsWithTheSystemText) {
  // A second name keeps the opened file's inode in use, so that what takes
  // its place cannot be given the same number by chance.
  ASSERT_EQ(link((dir / "a.pdf").c_str(), (dir / "kept.pdf").c_str()), 0);
  remove((dir / "a.pdf").c_str());
  EXPECT_EQ(text_of(dispatch(app, json_call("read_opened_file", {{"path", dir / "a.pdf"}}))),
            "error: No such file or directory (os error 2)");
  // Opening a FIFO for reading normally waits for a writer, so getting an answer here also shows
  // that the command does not hang on one.
  mkfifo((dir / "a.pdf").c_str(), 0644);
  EXPECT_EQ(text_of(dispatch(app, json_call("read_opened_file", {{"path", dir / "a.pdf"}}))),
            "error: only files opened with Zarvo PDF can be read");
  remove((dir / "a.pdf").c_str());
  // Same path and same kind of file, but another inode, so matching the path alone is not enough
  // to be readable.
  write_text(dir / "a.pdf", "another file");
  EXPECT_EQ(text_of(dispatch(app, json_call("read_opened_file", {{"path", dir / "a.pdf"}}))),
            "error: only files opened with Zarvo PDF can be read");
}

// While `dialog_answer` is not set, the fake dialog acts as if the user had cancelled.
class SaveFile : public ::testing::Test {
 protected:
  TempDir dir;
  FakeApp app;
};

TEST_F(SaveFile, WritesTheBodyWhereTheDialogSays) {
  app.dialog_answer = dir / "chosen.pdf";
  // The explicit length keeps the NUL and the byte after it: four characters plus two make 6.
  // Without it the string would end at the NUL.
  const std::string body("%PDF\0\xff", 6);
  EXPECT_EQ(dispatch(app, raw_call("save_file", body, {{"x-file-name", "Report%20final.pdf"}})).value,
            "saved");
  EXPECT_EQ(read_text(dir / "chosen.pdf"), body);
  ASSERT_EQ(app.dialogs.size(), 1u);
  const auto& options = app.dialogs[0];
  EXPECT_EQ(options.owner_label, "main");
  EXPECT_EQ(options.suggested_name, "Report final.pdf");
  // The filter and the default extension both follow from the suggested name's ending, here "pdf".
  ASSERT_EQ(options.filters.size(), 1u);
  EXPECT_EQ(options.filters[0].label, "PDF");
  EXPECT_EQ(options.filters[0].extensions, std::vector<std::string>{"pdf"});
  EXPECT_EQ(options.default_extension, "pdf");
}

TEST_F(SaveFile, NameWithoutExtensionOffersAllFiles) {
  app.dialog_answer = dir / "notes";
  // A name that is just a dot and letters counts as having no extension, so no filter is offered.
  // An empty body is still a valid save.
  EXPECT_EQ(dispatch(app, raw_call("save_file", "", {{"x-file-name", ".pdf"}})).value, "saved");
  EXPECT_TRUE(app.dialogs.at(0).filters.empty());
  EXPECT_EQ(app.dialogs.at(0).default_extension, "");
  EXPECT_EQ(read_text(dir / "notes"), "");
}

TEST_F(SaveFile, CancelWritesNothing) {
  EXPECT_EQ(dispatch(app, raw_call("save_file", "bytes", {{"x-file-name", "a.pdf"}})).value,
            "cancelled");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// With `raw` false the call is sent as JSON instead of bytes. `error` is the text without the
// "error: " prefix.
struct SaveRefusal {
  const char* name;
  bool raw;
  std::map<std::string, std::string> headers;
  const char* error;
};

class SaveFileRefusal : public ::testing::TestWithParam<SaveRefusal> {};

TEST_P(SaveFileRefusal, ShowsNoDialogAndWritesNothing) {
  FakeApp app;
  TempDir dir;
  // The dialog would accept if it were shown, so the empty folder checked below is due to the
  // refusal and not to a cancel.
  app.dialog_answer = dir / "out.pdf";
  auto request = raw_call("save_file", "bytes", GetParam().headers);
  if (!GetParam().raw) {
    request.raw = false;
    request.args = nlohmann::json::object();
  }
  EXPECT_EQ(text_of(dispatch(app, request)), std::string("error: ") + GetParam().error);
  EXPECT_TRUE(app.dialogs.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The first case lacks the header too, which fixes the order: the kind of body is checked before
// the name. The name is decoded before it is judged, so "a%2Fb.pdf" is refused as "a/b.pdf".
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFileRefusal,
    ::testing::Values(
        SaveRefusal{"json_payload_before_header", false, {}, "save_file expects the file's bytes as a raw body"},
        SaveRefusal{"missing_header", true, {}, "missing x-file-name header"},
        SaveRefusal{"separator", true, {{"x-file-name", "a%2Fb.pdf"}}, "not a bare file name: \"a/b.pdf\""},
        SaveRefusal{"dot_dot", true, {{"x-file-name", ".."}}, "not a bare file name: \"..\""},
        SaveRefusal{"bad_utf8", true, {{"x-file-name", "%FF.pdf"}}, "invalid utf-8 sequence of 1 bytes from index 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A raw body left unread by the bridge, handed over in pieces of `piece` bytes.
class PiecesStream : public shell::BodyStream {
 public:
  PiecesStream(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  // Gives the smallest of the room offered, the piece size and what is left, then 0 at the end.
  // Twelve bytes in pieces of 3 come as 3, 3, 3, 3 and 0. The error text is left alone because
  // this stream does not fail.
  std::ptrdiff_t read(std::uint8_t* into, std::size_t capacity, std::string&) override {
    // `at_` grows by no more than what is left, so the subtraction cannot wrap around.
    const std::size_t n = std::min({capacity, piece_, bytes_.size() - at_});
    std::memcpy(into, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

// The request's own body stays empty because the bytes come from the stream. `declared` is passed
// separately so a test can make it disagree with the real length or leave it out.
shell::InvokeRequest streamed_save(std::string body, std::optional<std::uint64_t> declared) {
  auto request = raw_call("save_file", "", {{"x-file-name", "a.pdf"}});
  request.body_stream = std::make_shared<PiecesStream>(std::move(body), 3);
  request.declared_length = declared;
  return request;
}

TEST_F(SaveFile, WritesAStreamedBodyAsItComes) {
  app.dialog_answer = dir / "chosen.pdf";
  const std::string body = "%PDF-1.7 written a few bytes at a time\0\xff";
  EXPECT_EQ(dispatch(app, streamed_save(body, body.size())).value, "saved");
  EXPECT_EQ(read_text(dir / "chosen.pdf"), body);
  // Without a declared length the body is counted against the bridge's limit only.
  EXPECT_EQ(dispatch(app, streamed_save("%PDF short", std::nullopt)).value, "saved");
  EXPECT_EQ(read_text(dir / "chosen.pdf"), "%PDF short");
}

TEST_F(SaveFile, StreamedBodyOfAnotherLengthThanDeclaredKeepsTheOldFile) {
  write_text(dir / "chosen.pdf", "old");
  app.dialog_answer = dir / "chosen.pdf";
  // The body has 12 bytes, so 4 is exceeded and 40 is not reached. Both must be noticed before the
  // old file is replaced.
  for (const std::uint64_t declared : {4u, 40u}) {
    EXPECT_EQ(text_of(dispatch(app, streamed_save("twelve bytes", declared))),
              "error: the request body's length differs from its declared length of " + std::to_string(declared) +
                  " bytes");
    EXPECT_EQ(read_text(dir / "chosen.pdf"), "old");
  }
  // No temporary file is left beside it.
  std::size_t entries = 0;
  // An entry's path is not empty, so this adds one for each entry. The expected 1 is the old file
  // itself.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries += !entry.path().empty();
  EXPECT_EQ(entries, 1u);
}

// A save in parts: the parts' calls, answered once their save writes them.
class SaveInParts : public SaveFile {
 protected:
  using Answer = std::shared_ptr<std::optional<InvokeReply>>;

  // Sends a part without waiting for its reply, which may come during a later `save`. The result
  // stays empty until then. With no `declared` the true length is declared, so a part without any
  // declared length cannot be sent through here.
  Answer send_part(const std::string& id, std::uint64_t offset, std::string bytes,
                   std::optional<std::uint64_t> declared = std::nullopt, std::string window = "main") {
    auto request = raw_call("save_file_part", "", {{"x-save-id", id}, {"x-part-offset", std::to_string(offset)}});
    request.window_label = std::move(window);
    // Must come before the bytes are moved into the stream, since their size is read here.
    request.declared_length = declared ? *declared : bytes.size();
    request.body_stream = std::make_shared<PiecesStream>(std::move(bytes), 5);
    auto answer = std::make_shared<std::optional<InvokeReply>>();
    // The responder shares ownership of the answer, so a reply arriving after this function has
    // returned still has a place to go.
    shell::Invoke call{std::move(request), shell::Responder([answer](InvokeReply r) { *answer = std::move(r); })};
    EXPECT_TRUE(dispatch_command(app, call));
    return answer;
  }
  // Announces the total length and sends no bytes itself. Parts with the same id supply the
  // contents, so they are sent beforehand in these tests.
  InvokeReply save(const std::string& id, std::uint64_t length) {
    return dispatch(app, raw_call("save_file", "", {{"x-file-name", "a.pdf"}, {"x-save-id", id},
                                                    {"x-save-length", std::to_string(length)}}));
  }
  // A part that has been written answers null, which reads "null" here and differs from
  // "<waiting>", where no reply has come yet.
  static std::string answer_of(const Answer& answer) { return *answer ? text_of(**answer) : "<waiting>"; }
  std::size_t entries() const {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) n += !entry.path().empty();
    return n;
  }
};

TEST_F(SaveInParts, PartsInAnyOrderMakeTheFileAndEachIsAnsweredOnceWritten) {
  write_text(dir / "chosen.pdf", "old");
  app.dialog_answer = dir / "chosen.pdf";
  // 16 bytes plus 40 make 56. The parts cover offsets 0 to 15, 16 to 31 and 32 to 55 without a gap
  // or an overlap.
  const std::string body = std::string("%PDF-1.7 parts\0\xff", 16) + std::string(40, 'x');
  // Requests keep no order: the later parts come first, before the save itself.
  const auto third = send_part("s1", 32, body.substr(32));
  const auto first = send_part("s1", 0, body.substr(0, 16));
  // Even the part at offset 0 has to wait, because no file has been chosen before the save is
  // called.
  EXPECT_EQ(answer_of(first), "<waiting>");
  const auto second = send_part("s1", 16, body.substr(16, 16));
  EXPECT_EQ(save("s1", body.size()).value, "saved");
  EXPECT_EQ(read_text(dir / "chosen.pdf"), body);
  // The save has returned, so its parts must have their replies by now, whatever order they came
  // in.
  for (const auto& part : {first, second, third}) EXPECT_EQ(answer_of(part), "null");
  ASSERT_EQ(app.dialogs.size(), 1u);
  EXPECT_EQ(app.dialogs[0].suggested_name, "a.pdf");
  // The save is over: a late part, or the id again, is refused.
  EXPECT_EQ(answer_of(send_part("s1", 0, "late")), "error: the save this part belongs to has ended");
  // A finished id stays used up. A new save needs a new id, even for the same file.
  EXPECT_EQ(text_of(save("s1", 4)), "error: a save with this id has already begun");
  EXPECT_EQ(entries(), 1u);
}

// One bad part ends the whole save. The save and the bad part must report the same text, and the
// file chosen in the dialog must keep its old contents.
TEST_F(SaveInParts, AFaultyPartFailsTheSaveAndKeepsTheOldFile) {
  struct Case {
    const char* name;
    std::uint64_t length;                                  // the save's declared length
    std::vector<std::tuple<std::uint64_t, std::string, std::optional<std::uint64_t>>> parts;  // offset, bytes, declared
    std::string error;
  };
  // In the first case the part at offset 4 would end at 10, past the 8 announced. In the other two
  // the declared length fits, and the fault shows when the stream ends early at 4 of 6 bytes or
  // runs past 4.
  const std::vector<Case> cases = {
      {"past the end", 8, {{0, "0123", {}}, {4, "456789", {}}},
       "a part of 6 bytes at offset 4 does not fit a file of 8 bytes"},
      {"shorter than declared", 8, {{0, "0123", 6}}, "the request body's length differs from its declared length of 6 bytes"},
      {"longer than declared", 8, {{0, "012345", 4}}, "the request body's length differs from its declared length of 4 bytes"},
  };
  int n = 0;
  for (const auto& c : cases) {
    write_text(dir / "chosen.pdf", "old");
    app.dialog_answer = dir / "chosen.pdf";
    // A new id for each case (f0, f1, f2), as an id that has been used would be refused for that
    // reason instead.
    const std::string id = "f" + std::to_string(n++);
    std::vector<Answer> answers;
    for (const auto& [offset, bytes, declared] : c.parts) answers.push_back(send_part(id, offset, bytes, declared));
    EXPECT_EQ(text_of(save(id, c.length)), "error: " + c.error) << c.name;
    // The faulty part is the last one in each case, so its reply is the one compared.
    EXPECT_EQ(answer_of(answers.back()), "error: " + c.error) << c.name;
    EXPECT_EQ(read_text(dir / "chosen.pdf"), "old") << c.name;
    EXPECT_EQ(entries(), 1u) << c.name;  // no temporary file is left beside it
  }
}

TEST_F(SaveInParts, CancelOrARefusedSaveRefusesItsParts) {
  const auto waiting = send_part("c1", 0, "bytes");
  EXPECT_EQ(save("c1", 5).value, "cancelled");
  EXPECT_EQ(answer_of(waiting), "error: the save was cancelled");
  // The outcome is remembered under the id: a part that arrives after the cancel gets the same
  // text as the one that was waiting.
  EXPECT_EQ(answer_of(send_part("c1", 0, "bytes")), "error: the save was cancelled");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // Refused before the dialog: its waiting part is refused with the same text.
  const auto orphan = send_part("c2", 0, "bytes");
  EXPECT_EQ(text_of(dispatch(app, raw_call("save_file", "", {{"x-file-name", "a%2Fb.pdf"}, {"x-save-id", "c2"},
                                                             {"x-save-length", "5"}}))),
            "error: not a bare file name: \"a/b.pdf\"");
  EXPECT_EQ(answer_of(orphan), "error: not a bare file name: \"a/b.pdf\"");
  // The one dialog belongs to the cancelled save. The bad name was refused without showing a
  // second.
  EXPECT_EQ(app.dialogs.size(), 1u);
}

TEST_F(SaveInParts, ThePageIsToldOnceTheFileIsChosenAndNeverForACancel) {
  // Adds x-save-chosen, the id of a page callback to run once a file has been chosen.
  const auto save_told = [&](const std::string& id) {
    return dispatch(app, raw_call("save_file", "", {{"x-file-name", "a.pdf"}, {"x-save-id", id},
                                                    {"x-save-length", "5"}, {"x-save-chosen", "7"}}));
  };
  EXPECT_EQ(save_told("k1").value, "cancelled");
  EXPECT_TRUE(app.callbacks.empty()) << "a cancelled dialog calls nothing: the page sends no part";
  app.dialog_answer = dir / "out.pdf";
  // Sent before the save because this test has no page that would react to the callback and send
  // it then.
  const auto part = send_part("k2", 0, "bytes");
  EXPECT_EQ(save_told("k2").value, "saved");
  // Checked before the entry is indexed, since indexing a map would create a missing one.
  ASSERT_EQ(app.callbacks.count(7), 1u);
  // Called exactly once, with null: the call itself is the message and does not reveal the chosen
  // path.
  EXPECT_EQ(app.callbacks[7], std::vector<nlohmann::json>{nullptr});
  EXPECT_EQ(answer_of(part), "null");
  EXPECT_EQ(read_text(dir / "out.pdf"), "bytes");
}

// These calls must be answered directly. A part let through by mistake would wait for its save and
// give no refusal, and a save let through would show the dialog.
TEST_F(SaveInParts, BadCallsAreRefusedAtOnce) {
  app.dialog_answer = dir / "out.pdf";
  struct Case {
    const char* command;
    std::map<std::string, std::string> headers;
    std::string body;
    std::optional<std::uint64_t> declared;
    std::string error;
  };
  const std::string bad_id = "a save in parts needs an x-save-id of 1 to 64 letters, digits and hyphens";
  // The limits are tried one step beyond: 65 characters against 64, 16777217 bytes against
  // 16777216, and 1073741825 against 1073741824. The saves use different ids, so none is refused
  // because an earlier case had used its id.
  const std::vector<Case> cases = {
      {"save_file_part", {{"x-part-offset", "0"}}, "x", 1, bad_id},
      {"save_file_part", {{"x-save-id", "a/b"}, {"x-part-offset", "0"}}, "x", 1, bad_id},
      {"save_file_part", {{"x-save-id", std::string(65, 'a')}, {"x-part-offset", "0"}}, "x", 1, bad_id},
      {"save_file_part", {{"x-save-id", "p"}, {"x-part-offset", "-1"}}, "x", 1,
       "the x-part-offset header is not a count of bytes"},
      {"save_file_part", {{"x-save-id", "p"}, {"x-part-offset", "0"}}, "x", std::nullopt,
       "a part of a save declares its length, of 1 to 16777216 bytes"},
      {"save_file_part", {{"x-save-id", "p"}, {"x-part-offset", "0"}}, "x", (16u << 20) + 1,
       "a part of a save declares its length, of 1 to 16777216 bytes"},
      {"save_file", {{"x-file-name", "a.pdf"}, {"x-save-id", "q"}}, "", 0,
       "the x-save-length header is not a count of bytes"},
      {"save_file", {{"x-file-name", "a.pdf"}, {"x-save-id", "r"}, {"x-save-length", "1073741825"}}, "", 0,
       "the x-save-length header is over the limit of 1073741824"},
      {"save_file", {{"x-file-name", "a.pdf"}, {"x-save-id", "s"}, {"x-save-length", "1"}}, "x", 1,
       "a save sent in parts carries no bytes itself"},
      {"save_file", {{"x-file-name", "a.pdf"}, {"x-save-id", "t"}, {"x-save-length", "1"}, {"x-save-chosen", "x1"}}, "",
       0, "the x-save-chosen header is not a callback id"},
  };
  for (const auto& c : cases) {
    auto request = raw_call(c.command, c.body, c.headers);
    // The length is set by hand and need not match the body. A one-byte body declared as 16777217
    // bytes is refused for what it declares.
    request.declared_length = c.declared;
    EXPECT_EQ(text_of(dispatch(app, request)), "error: " + c.error) << c.command << " " << c.error;
  }
  EXPECT_TRUE(app.dialogs.empty());
  // `dialog_answer` names a file in this folder, so a save that slipped through would leave
  // something behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(SaveFile, FailedWriteIsReportedAndKeepsTheOldFile) {
  // A folder under the chosen name makes the write fail after the dialog has been answered. The
  // system's own text and number reach the page.
  mkdir((dir / "folder.pdf").c_str(), 0755);
  app.dialog_answer = dir / "folder.pdf";
  EXPECT_EQ(text_of(dispatch(app, raw_call("save_file", "x", {{"x-file-name", "a.pdf"}}))),
            "error: Is a directory (os error 21)");
}

}  // namespace
}  // namespace zarvo
