// Loaded into the web view's own processes (the shell names it in LD_PRELOAD;
// see shell/web_process_guard.cpp).
//
// The JavaScript engine's allocator marks each run of pages it gives back to
// the system as "leave out of a core dump" (MADV_DONTDUMP) and each run it
// takes again as "dump" (MADV_DODUMP). The kernel keeps that mark per
// mapping, so every mark on part of a mapping splits it, and a large heap in
// scattered pieces (a gigabyte or so of live objects) reaches the kernel's
// limit on mappings per process (vm.max_map_count, 65,530 unless raised).
// From then on the kernel refuses each mark with EAGAIN, the allocator tries
// the same call again for ever, and the page's thread never answers again.
//
// Here the engine's core-dump marks are answered without reaching the
// kernel, so its mappings are never split by them. Every other call, and
// every call from any other library, goes through unchanged: pages given
// back are still given back (MADV_DONTNEED), and pages never touched take no
// room in a core dump anyway.
#include <link.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kEngineLibrary = "libjavascriptcoregtk";

// The engine library's code, found once it is loaded ([begin, end)).
std::atomic<std::uintptr_t> engine_begin{0};
std::atomic<std::uintptr_t> engine_end{0};

int find_engine(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, kEngineLibrary) == nullptr) return 0;
  std::uintptr_t begin = UINTPTR_MAX;
  std::uintptr_t end = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (start < begin) begin = start;
    if (start + segment.p_memsz > end) end = start + segment.p_memsz;
  }
  if (end == 0) return 0;
  engine_end.store(end, std::memory_order_relaxed);
  engine_begin.store(begin, std::memory_order_release);
  return 1;
}

bool called_from_engine(const void* caller) {
  std::uintptr_t begin = engine_begin.load(std::memory_order_acquire);
  if (begin == 0) {
    dl_iterate_phdr(find_engine, nullptr);
    begin = engine_begin.load(std::memory_order_acquire);
    if (begin == 0) return false;
  }
  const auto at = reinterpret_cast<std::uintptr_t>(caller);
  return at >= begin && at < engine_end.load(std::memory_order_relaxed);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int madvise(void* address, size_t length, int advice) {
  if ((advice == MADV_DONTDUMP || advice == MADV_DODUMP) && called_from_engine(__builtin_return_address(0))) return 0;
  return static_cast<int>(syscall(SYS_madvise, address, length, advice));
}
