// Saves whose bytes come in parts: a save_file call that names a save id
// and the file's length carries no bytes itself; save_file_part calls bring
// them, a part each, and are answered once their bytes are in the file. The
// web view carries one large request body many times slower than several
// small ones, and holds each whole in the shell while it goes.
//
// The save_file call keeps its worker: it asks the dialog, tells the page
// the file is chosen (the page sends its parts only then), then writes the
// parts into the temporary file in order as they come, and answers as a
// whole save does. A part may come before its save_file call (requests do
// not keep their order); it waits for it, with a few others at most.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/file_io.hpp"
#include "shell/ipc.hpp"

namespace zarvo {

// The largest part a save_file_part call may carry.
inline constexpr std::uint64_t kMaxSavePart = std::uint64_t{16} << 20;
// How many parts may wait, over every save, to be written.
inline constexpr std::size_t kMaxWaitingParts = 8;
// How long a save waits for its next part, or a part for its save, before
// the page counts as gone (the save fails, the old file is kept).
inline constexpr std::chrono::seconds kSavePartGuard{120};

inline constexpr const char* kSaveEndedText = "the save this part belongs to has ended";
inline constexpr const char* kTooManyPartsText = "too many parts of saves are waiting to be written";
inline constexpr const char* kPartsStoppedText = "the page stopped sending the file's bytes";

// One part as the page sent it; `done` answers its call (an error text, or
// nothing when its bytes are written).
struct SavePart {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // as declared; the body must be exactly this long
  std::shared_ptr<shell::BodyStream> body;
  std::function<void(const std::optional<std::string>& error)> done;
};

class SaveParts {
 public:
  explicit SaveParts(std::chrono::milliseconds guard = kSavePartGuard) : guard_(guard) {}

  // Starts taking parts for `key` (a window's label and the page's save id):
  // nothing, or why not (a save under that key is running or has ended).
  std::optional<std::string> begin(const std::string& key);
  // Queues a part for its save, or answers it with its refusal.
  void offer(const std::string& key, SavePart part);
  // The part at `offset` of the save, once it has come; nothing when none
  // came within the guard.
  std::optional<SavePart> next(const std::string& key, std::uint64_t offset);
  // The save is over: its waiting parts, and any that come later, are
  // refused with `why`.
  void end(const std::string& key, const std::string& why);

 private:
  struct Entry {
    bool begun = false;
    std::uint64_t position = 0;
    std::vector<SavePart> waiting;
    std::chrono::steady_clock::time_point since;
  };
  void sweep_locked(std::vector<SavePart>& refused, std::chrono::steady_clock::time_point now);
  std::size_t waiting_locked() const;

  std::chrono::milliseconds guard_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<std::string, Entry> saves_;
  std::deque<std::pair<std::string, std::string>> ended_;  // key, why
};

// The writer of a save's parts, in order, `total` bytes in all; each part is
// answered once written, or with the failure that stopped the save.
BodyWriter parts_writer(SaveParts& parts, const std::string& key, std::uint64_t total);

}  // namespace zarvo
