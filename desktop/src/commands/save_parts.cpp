/*
 * Brings parts of a file that arrive in any order to a writer that needs them by rising offset.
 * begin opens a key, offer queues parts, next blocks the writer until its part is there, and end
 * closes the key and wakes a writer still waiting. One mutex guards the open saves and the ended
 * keys; refused parts are answered after it is released, so their callbacks may call back in here.
 */
#include "commands/save_parts.hpp"

#include <algorithm>

#include "shell/ipc_request.hpp"

namespace zarvo {
namespace {

// How many ended saves are remembered, so that their late parts are refused
// rather than left waiting.
constexpr std::size_t kRememberedEnds = 32;

void refuse_all(std::vector<SavePart>& parts, const std::string& why) {
  for (auto& part : parts)
    if (part.done) part.done(why);
  parts.clear();
}

}  // namespace

std::size_t SaveParts::waiting_locked() const {
  std::size_t count = 0;
  for (const auto& [key, entry] : saves_) count += entry.waiting.size();
  return count;
}

// Parts whose save never began within the guard are let go.
void SaveParts::sweep_locked(std::vector<SavePart>& refused, std::chrono::steady_clock::time_point now) {
  // The age counts from the key's first part, so later parts do not extend it, and a begun save is
  // left alone. No timer runs this: with a guard of 120 s, a part queued at 0 s goes at the first
  // begin or offer after that.
  for (auto it = saves_.begin(); it != saves_.end();) {
    if (!it->second.begun && now - it->second.since > guard_) {
      for (auto& part : it->second.waiting) refused.push_back(std::move(part));
      it = saves_.erase(it);
    } else {
      ++it;
    }
  }
}

std::optional<std::string> SaveParts::begin(const std::string& key) {
  std::vector<SavePart> refused;
  std::optional<std::string> error;
  {
    std::lock_guard lock(mutex_);
    sweep_locked(refused, std::chrono::steady_clock::now());
    const bool ended = std::any_of(ended_.begin(), ended_.end(), [&](const auto& e) { return e.first == key; });
    auto found = saves_.find(key);
    // Parts that came early have already made the entry; begin keeps them and only marks it begun.
    if (ended || (found != saves_.end() && found->second.begun)) error = "a save with this id has already begun";
    else saves_[key].begun = true;
  }
  arrived_.notify_all();
  refuse_all(refused, kPartsStoppedText);
  return error;
}

void SaveParts::offer(const std::string& key, SavePart part) {
  std::vector<SavePart> refused;
  std::optional<std::string> why;
  {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    sweep_locked(refused, now);
    auto ended = std::find_if(ended_.begin(), ended_.end(), [&](const auto& e) { return e.first == key; });
    auto found = saves_.find(key);
    if (ended != ended_.end()) {
      why = ended->second;
    } else if (waiting_locked() >= kMaxWaitingParts) {
      why = kTooManyPartsText;
    } else if (found != saves_.end() &&
               (part.offset < found->second.position ||
                std::any_of(found->second.waiting.begin(), found->second.waiting.end(),
                            [&](const SavePart& p) { return p.offset == part.offset; }))) {
      why = "a part at offset " + std::to_string(part.offset) + " of this save was already sent";
    } else {
      auto& entry = saves_[key];
      // found was looked up before the insertion, and inserting into a map leaves iterators valid,
      // so this still tells a new entry from an old one.
      if (found == saves_.end()) entry.since = now;
      entry.waiting.push_back(std::move(part));
    }
  }
  // part is moved away only in the branch that sets no reason, so its callback is still whole
  // here.
  if (why && part.done) part.done(*why);
  // Writers of different saves wait on the same condition, so all are woken and each looks for its
  // own part.
  arrived_.notify_all();
  refuse_all(refused, kPartsStoppedText);
}

std::optional<SavePart> SaveParts::next(const std::string& key, std::uint64_t offset) {
  std::unique_lock lock(mutex_);
  std::optional<SavePart> taken;
  arrived_.wait_for(lock, guard_, [&] {
    auto found = saves_.find(key);
    // With no entry, as after end, there is nothing to wait for, and the writer gets nothing at
    // once.
    if (found == saves_.end()) return true;
    auto& waiting = found->second.waiting;
    auto it = std::find_if(waiting.begin(), waiting.end(), [&](const SavePart& p) { return p.offset == offset; });
    if (it == waiting.end()) return false;
    taken = std::move(*it);
    waiting.erase(it);
    return true;
  });
  if (taken) {
    auto found = saves_.find(key);
    // Offsets below position are used up: after a part of 100 bytes at 0 it is 100, and offer
    // refuses a repeat of offset 0.
    if (found != saves_.end()) found->second.position = offset + taken->length;
  }
  return taken;
}

void SaveParts::end(const std::string& key, const std::string& why) {
  std::vector<SavePart> refused;
  {
    std::lock_guard lock(mutex_);
    if (auto found = saves_.find(key); found != saves_.end()) {
      refused = std::move(found->second.waiting);
      saves_.erase(found);
    }
    ended_.emplace_back(key, why);
    while (ended_.size() > kRememberedEnds) ended_.pop_front();
  }
  arrived_.notify_all();
  refuse_all(refused, why);
}

BodyWriter parts_writer(SaveParts& parts, const std::string& key, std::uint64_t total) {
  // Holds parts by reference, so that object must outlive the writer. A total of 0 returns 0
  // without waiting for a part.
  return [&parts, key, total](int fd) -> Outcome<std::uint64_t> {
    // One buffer for every part, filled from each part's body and written.
    // One byte over the largest part tells a body longer than declared.
    std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[kMaxSavePart + 1]);
    std::uint64_t at = 0;
    while (at < total) {
      auto part = parts.next(key, at);
      if (!part) return fail(std::string(kPartsStoppedText));
      auto refuse = [&](const std::string& why) -> Outcome<std::uint64_t> {
        if (part->done) part->done(why);
        return fail(why);
      };
      // Keeps within the buffer and the file's length: with total 100 and at 60, a part of 50
      // exceeds the 40 left. A length of 0 would never move at forward.
      if (part->length == 0 || part->length > kMaxSavePart || part->length > total - at)
        return refuse("a part of " + std::to_string(part->length) + " bytes at offset " + std::to_string(at) +
                      " does not fit a file of " + std::to_string(total) + " bytes");
      std::uint64_t filled = 0;
      for (;;) {
        std::string error;
        // Asks for one byte more than declared: for a length of 10, an 11th byte ends the loop as
        // too long, while exactly 10 need a further read of 0 to show the end.
        const std::size_t room = static_cast<std::size_t>(part->length + 1 - filled);
        const auto n = part->body ? part->body->read(chunk.get() + filled, room, error) : 0;
        if (n < 0) return refuse(error);
        if (n == 0) break;
        filled += static_cast<std::uint64_t>(n);
        if (filled > part->length) break;
      }
      if (filled != part->length) return refuse(shell::request_body_length_differs_text(part->length));
      if (auto written = write_all_bytes(fd, {reinterpret_cast<const char*>(chunk.get()), filled}); !written)
        return refuse(written.error());
      // Let the part's body go before the next part is waited for.
      part->body.reset();
      if (part->done) part->done(std::nullopt);
      at += filled;
    }
    return at;
  };
}

}  // namespace zarvo
