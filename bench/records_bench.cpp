// A whole ride file of 32,765 rides (the file limit) viewed for a scan, as the reports,
// summaries and charts read it: mapped (the kernel's cached pages where they lie, as
// records::ReadWholeFile does), beside the same bytes read into one buffer of their own.
// Each scan adds up one field of every ride, so every page is touched.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "records/record_file.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRides = 32765;
constexpr int kLength = 280;

const std::filesystem::path& RideFile() {
  static testdir::TempDir dir(false);
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = dir.path() / "RIDE.DAT";
    std::ofstream out(p, std::ios::binary);
    std::string ride(kLength, ' ');
    for (int r = 0; r < kRides; ++r) {
      ride[1] = static_cast<char>(r & 0xFF);
      ride[2] = static_cast<char>(r >> 8);
      out << ride;
    }
    return p;
  }();
  return path;
}

long SumOfDates(const uint8_t* bytes, long count) {
  long sum = 0;
  for (long r = 0; r < count; ++r) sum += bytes[r * kLength + 1] | (bytes[r * kLength + 2] << 8);
  return sum;
}

// The file's first `size` bytes into `into`; how many were read.
size_t ReadInto(int fd, uint8_t* into, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

void BM_ScanMapped(benchmark::State& state) {
  const std::string path = RideFile().string();
  for (auto _ : state) {
    auto view = records::ReadWholeFile(path, kLength);
    if (!view) state.SkipWithError(view.message().c_str());
    benchmark::DoNotOptimize(SumOfDates(view->Bytes().data(), view->Count()));
  }
}
BENCHMARK(BM_ScanMapped)->Unit(benchmark::kMicrosecond);

// The other way: the size taken, the file read into a fresh buffer, the size taken again.
void BM_ScanReadIntoOneBuffer(benchmark::State& state) {
  const std::string path = RideFile().string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    auto bytes = std::make_shared_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
    const size_t got = ReadInto(fd, bytes.get(), static_cast<size_t>(size));
    benchmark::DoNotOptimize(::lseek(fd, 0, SEEK_END));
    ::close(fd);
    benchmark::DoNotOptimize(SumOfDates(bytes.get(), static_cast<long>(got / kLength)));
  }
}
BENCHMARK(BM_ScanReadIntoOneBuffer)->Unit(benchmark::kMicrosecond);

// The same read into memory fresh from the kernel, as a program's first large buffer is (the
// loop above reuses the heap's memory from the round before).
void BM_ScanReadIntoFreshMemory(benchmark::State& state) {
  const std::string path = RideFile().string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    void* at = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    auto* bytes = static_cast<uint8_t*>(at);
    const size_t got = ReadInto(fd, bytes, static_cast<size_t>(size));
    benchmark::DoNotOptimize(::lseek(fd, 0, SEEK_END));
    ::close(fd);
    benchmark::DoNotOptimize(SumOfDates(bytes, static_cast<long>(got / kLength)));
    ::munmap(at, static_cast<size_t>(size));
  }
}
BENCHMARK(BM_ScanReadIntoFreshMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
