/*
 * Ties a set of file paths to the one chooser request meant to receive it. The number from arm
 * travels in the accept type written by chooser_click_script, is read back by
 * chooser_marked_arming, and lets answer release the paths. A non-empty paths_ is what makes an
 * arming wait, so each way of ending one empties it. number_ only counts up, so a late request
 * cannot match a newer arming.
 */
#include "shell/chooser_arming.hpp"

#include <string>
#include <utility>

namespace zarvo::shell {

std::uint64_t ChooserArming::arm(std::vector<std::string> paths) {
  if (paths.empty() || !paths_.empty()) return 0;
  paths_ = std::move(paths);
  until_.reset();
  return ++number_;
}

bool ChooserArming::clicked(std::uint64_t number, Clock::time_point now) {
  if (number == 0 || waiting() != number) return false;
  until_ = now + kRequestWait;
  return true;
}

// The paths are taken out before the deadline is checked, so a late request ends its arming too.
// Until clicked has run there is no deadline to miss.
std::optional<std::vector<std::string>> ChooserArming::answer(std::uint64_t marked, Clock::time_point now) {
  if (paths_.empty() || marked == 0 || marked != number_) return std::nullopt;
  std::vector<std::string> paths;
  paths.swap(paths_);
  if (until_ && now > *until_) return std::nullopt;
  return paths;
}

bool ChooserArming::expire(std::uint64_t number, Clock::time_point now) {
  if (number == 0 || waiting() != number) return false;
  // The deadline itself still counts as in time, as in answer. With no deadline set, the arming is
  // dropped at once.
  if (until_ && now <= *until_) return false;
  paths_.clear();
  return true;
}

void ChooserArming::clear() { paths_.clear(); }

namespace {

std::string tell_script(std::uint64_t number, const char *files) {
  return std::string("window.dispatchEvent(new CustomEvent('") + kChosenFilesEvent +
         "',{detail:{id:" + std::to_string(number) + ",files:" + files + "}}));";
}

}  // namespace

std::string chooser_click_script(std::uint64_t number) {
  return "(()=>{const "
         "input=document.createElement('input');input.type='file';input."
         "multiple=true;"
         "input.hidden=true;input.accept='" + std::string(kChooserMarker) + std::to_string(number) +
         "';let told=false;const "
         "tell=(files)=>{if(told)return;told=true;input.remove();" +
         tell_script(number, "files") +
         "};input.addEventListener('change',()=>tell(Array.from(input.files||[]"
         ")));"
         "input.addEventListener('cancel',()=>tell(null));"
         "document.documentElement.appendChild(input);input.click();})();true;";
}

std::uint64_t chooser_marked_arming(const std::vector<std::string> &media_types) {
  const std::string marker = kChooserMarker;
  for (const auto &type : media_types) {
    // At least one and at most 19 digits may follow the marker: even nineteen nines stay below
    // 2^64, so stoull cannot throw for range.
    if (type.size() <= marker.size() || type.size() > marker.size() + 19 || type.compare(0, marker.size(), marker) != 0)
      continue;
    const std::string digits = type.substr(marker.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    return std::stoull(digits);
  }
  return 0;
}

std::string chooser_dropped_script(std::uint64_t number) { return tell_script(number, "null"); }

}  // namespace zarvo::shell
