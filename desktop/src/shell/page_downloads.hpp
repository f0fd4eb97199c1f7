// Saves whose bytes the web view writes itself. The page follows a blob:
// address of its own data as a download, and the save that names that
// address has the web view write the download straight into the file being
// saved: the bytes cross no request body and reach the disk at its own
// speed. The download and the save may reach the shell in either order; a
// download waits, paused before a byte is written, for the save that names
// it, however long the person takes to choose the file. A download of any
// other address, one no save names in time, or one longer than its save
// declared is cancelled: nothing is written anywhere the person did not
// choose.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/outcome.hpp"

namespace zarvo::shell {

inline constexpr const char* kDownloadTwiceText = "another save is already writing this download";

class PageDownloads {
 public:
  // `post` runs a function on the UI thread; `guard` is how long a download
  // may wait for its save, or a save for its download or its next bytes.
  using Post = std::function<void(std::function<void()>)>;
  PageDownloads(Post post, std::chrono::milliseconds guard) : post_(std::move(post)), guard_(guard) {}
  PageDownloads(const PageDownloads&) = delete;
  PageDownloads& operator=(const PageDownloads&) = delete;

  // UI thread: the web view of window `label` ("" for none) started a download.
  void started(WebKitDownload* download, const std::string& label);
  // Not on the UI thread: writes the download of `url` by window `label`
  // into `fd`, at most `length` bytes, and waits until it is written or has
  // failed. The bytes written (the file's size), or the failure's text.
  Outcome<std::uint64_t> write(const std::string& label, const std::string& url, std::uint64_t length, int fd);
  // Any thread: a save names `url` and its file is still being chosen: its
  // download, held, waits for it however long the person takes, until the
  // save writes it or is over.
  void expect(const std::string& label, const std::string& url);
  // Any thread: the save that named `url` is over; its download, waiting now
  // or coming later, is cancelled.
  void drop(const std::string& label, const std::string& url);

  struct Save;

 private:
  struct Entry {
    WebKitDownload* download = nullptr;  // a reference held until it finishes
    bool asked = false;                  // it asked where to go and was not told yet
    std::shared_ptr<Save> save;          // the save that named it
    std::optional<std::string> why;      // why it was cancelled, or why it failed
    bool expected = false;               // a save names it, its file still being chosen
    bool ended = false;                  // its save is over: a download coming now is cancelled
  };
  struct Signals;
  static std::string key_of(const std::string& label, const std::string& url) { return label + "\n" + url; }
  static std::string url_of(const std::string& key) { return key.substr(key.find('\n') + 1); }
  void claim(const std::string& key, const std::shared_ptr<Save>& save);
  void end(const std::string& key, const std::string& why, bool dropped);
  void give_destination(Entry& entry);
  void cancel_later(const std::string& key);
  void forget_later(const std::string& key);
  void on_decide_destination(const std::string& key);
  void on_received(const std::string& key);
  void on_failed(const std::string& key, const GError* error);
  void on_finished(const std::string& key);

  Post post_;
  std::chrono::milliseconds guard_;
  std::map<std::string, Entry> entries_;  // UI thread only
};

}  // namespace zarvo::shell
