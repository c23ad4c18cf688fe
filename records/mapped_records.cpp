#include "records/mapped_records.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>

#include "console/terminal/terminal_signals.h"

namespace records {
namespace {

// The mappings alive in this process, read by the bus-error handler (hence atomics and a
// fixed table). A reader holds a few at once: the data file and its look-up files.
struct Mapping {
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  std::atomic<int> cut{0};
};
std::array<Mapping, 32> g_mappings;
std::mutex g_table;  // taken by the mapping and unmapping, never by the handler
size_t g_page = 4096;

// The bus-error mender (the terminal's signal module calls it in its handler): a page past
// the end of a cut file becomes a page of zeros, and the reading goes on.
bool ZeroCutPage(const void* at) {
  const auto address = reinterpret_cast<uintptr_t>(at);
  for (Mapping& m : g_mappings) {
    const uintptr_t begin = m.begin.load(std::memory_order_acquire);
    const uintptr_t end = m.end.load(std::memory_order_acquire);
    if (begin == 0 || address < begin || address >= end) continue;
    void* page = reinterpret_cast<void*>(address & ~(static_cast<uintptr_t>(g_page) - 1));
    if (mmap(page, g_page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) return false;
    m.cut.store(1, std::memory_order_release);
    return true;
  }
  return false;
}

Mapping* Register(const uint8_t* base, size_t bytes) {
  std::lock_guard<std::mutex> hold(g_table);
  for (Mapping& m : g_mappings) {
    if (m.begin.load(std::memory_order_relaxed) != 0) continue;
    m.cut.store(0, std::memory_order_relaxed);
    m.end.store(reinterpret_cast<uintptr_t>(base) + bytes, std::memory_order_release);
    m.begin.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
    console::SetBusErrorMender(ZeroCutPage);
    return &m;
  }
  return nullptr;
}

void Unregister(Mapping* m) {
  std::lock_guard<std::mutex> hold(g_table);
  m->begin.store(0, std::memory_order_release);
  m->end.store(0, std::memory_order_release);
}

}  // namespace

std::shared_ptr<const uint8_t[]> MapRecordBytes(int fd, size_t bytes) {
  if (bytes < kSmallestMapped) return nullptr;
  if (const long page = sysconf(_SC_PAGESIZE); page > 0) g_page = static_cast<size_t>(page);
  void* at = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (at == MAP_FAILED) return nullptr;
  const auto* base = static_cast<const uint8_t*>(at);
  Mapping* entry = Register(base, bytes);
  if (!entry) {
    munmap(at, bytes);
    return nullptr;
  }
  return std::shared_ptr<const uint8_t[]>(base, [entry, bytes](const uint8_t* p) {
    Unregister(entry);
    munmap(const_cast<uint8_t*>(p), bytes);
  });
}

bool MappingWasCut(const uint8_t* base) {
  const auto b = reinterpret_cast<uintptr_t>(base);
  if (b == 0) return false;
  for (const Mapping& m : g_mappings)
    if (m.begin.load(std::memory_order_acquire) == b) return m.cut.load(std::memory_order_acquire) != 0;
  return false;
}

}  // namespace records
