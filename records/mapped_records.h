#pragma once
// The bytes of a record file mapped for reading, for whole-file views: the kernel's cached
// pages are used where they lie, so a scan of a full ride file costs no copy and no fresh
// memory. Readers hold the logbook lock shared, so none of our programs changes a mapped file;
// a file cut short by some other program while it is mapped reads as zeros from the cut on
// (instead of the bus error the kernel would raise: the terminal's signal module hands it to
// this file's mender), and its view says so.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace records {

// Below this a file is read, not mapped: a mapping costs more system calls than it saves.
constexpr size_t kSmallestMapped = 64 << 10;

// The first `bytes` bytes of the open file fd, mapped read-only; null when they cannot be
// (the caller reads them instead). The mapping ends with the last copy of the pointer.
std::shared_ptr<const uint8_t[]> MapRecordBytes(int fd, size_t bytes);

// Whether the mapping that begins at `base` was cut short while it was read.
bool MappingWasCut(const uint8_t* base);

}  // namespace records
