// Files handed over by the desktop reach the page through a file chooser the
// shell answers itself: the page then holds disk-backed Files, as from its
// Open button, instead of the whole file as a scheme answer. One web view's
// arming: the paths a take accepted, for the one request the shell's own
// click raises. GTK-free, so that its rules are tested on their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::shell {

class ChooserArming {
 public:
  using Clock = std::chrono::steady_clock;
  // How long after the shell's click its chooser request may come (it comes
  // within a second even on a busy machine); past it the arming is dropped.
  static constexpr std::chrono::seconds kRequestWait{30};

  // Arms `paths` for the next request: the arming's number (never 0), or 0
  // when there is nothing to arm or an earlier arming is still waiting.
  std::uint64_t arm(std::vector<std::string> paths);
  // The shell's click for arming `number` ran at `now`: its request must come
  // by now + kRequestWait. False when that arming is gone.
  bool clicked(std::uint64_t number, Clock::time_point now);
  // A chooser request at `now` raised by the shell's click for arming
  // `marked` (read from the request's marker; 0 for a request without one):
  // the armed paths, used once, or none. A request of another arming gets
  // nothing and leaves the waiting one armed; an arming whose time has
  // passed is dropped, not used.
  std::optional<std::vector<std::string>> answer(std::uint64_t marked, Clock::time_point now);
  // Drops arming `number` if it is still waiting (its click failed or its
  // time passed at `now`): true when it was dropped, the page then told so.
  bool expire(std::uint64_t number, Clock::time_point now);
  // The page was replaced: whatever was armed is dropped.
  void clear();
  // The waiting arming's number, or 0.
  std::uint64_t waiting() const { return paths_.empty() ? 0 : number_; }

 private:
  std::vector<std::string> paths_;
  std::uint64_t number_ = 0;
  std::optional<Clock::time_point> until_;
};

// The page's script that raises the request for arming `number`: a hidden
// file input taking several files, clicked; its files (or null when the
// chooser was cancelled) go to the page as the window event
// kChosenFilesEvent with {id: number, files}. The input accepts one media
// type of its own, the marker of that arming (kChooserMarker followed by the
// number), which its request carries: every request without it is a
// person's and goes to the normal dialog.
inline constexpr const char *kChosenFilesEvent = "zarvo-chosen-files";
inline constexpr const char *kChooserMarker = "application/x-zarvo-hand-over-";
std::string chooser_click_script(std::uint64_t number);
// The arming a request's accepted media types mark, or 0 for none.
std::uint64_t chooser_marked_arming(const std::vector<std::string> &media_types);
// The script that tells the page arming `number` brought no files.
std::string chooser_dropped_script(std::uint64_t number);

}  // namespace zarvo::shell
