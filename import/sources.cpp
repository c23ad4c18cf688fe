#include "import/sources.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "services/files.h"
#include "services/text.h"

namespace rideimport {
namespace {

namespace fs = std::filesystem;

// No recording of a ride comes near this; a larger file is not read into memory.
constexpr size_t kLargestFile = 256u << 20;
// Archives inside archives inside ...: deeper than any export goes.
constexpr int kDeepestArchive = 4;

std::string Extension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return services::Lower(name.substr(dot + 1));
}

bool StartsWith(const std::vector<uint8_t>& b, std::string_view magic, size_t at = 0) {
  return b.size() >= at + magic.size() && std::memcmp(b.data() + at, magic.data(), magic.size()) == 0;
}

bool IsGzip(const std::vector<uint8_t>& b) { return StartsWith(b, "\x1f\x8b"); }
bool IsArchive(const std::vector<uint8_t>& b) {
  return StartsWith(b, "PK\x03\x04") || StartsWith(b, "PK\x05\x06") || StartsWith(b, "ustar", 257);
}

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

std::string ArchiveError(archive* a, const char* fallback) {
  const char* e = archive_error_string(a);
  return e && *e ? e : fallback;
}

// The data of the entry just read, whole, or why not.
bool ReadEntryData(archive* a, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  uint8_t buf[64 * 1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      error = "damaged: " + ArchiveError(a, "cannot be unpacked");
      return false;
    }
    if (out.size() + static_cast<size_t>(n) > kLargestFile) {
      error = "too large for a recording";
      return false;
    }
    out.insert(out.end(), buf, buf + n);
  }
}

// A gzip stream's content, read whole.
bool Gunzip(std::vector<uint8_t>& bytes, std::string& error) {
  ArchivePtr a(archive_read_new());
  archive_read_support_filter_gzip(a.get());
  archive_read_support_format_raw(a.get());
  archive_entry* e = nullptr;
  if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK ||
      archive_read_next_header(a.get(), &e) != ARCHIVE_OK) {
    error = "damaged: " + ArchiveError(a.get(), "not a whole gzip file");
    return false;
  }
  std::vector<uint8_t> out;
  if (!ReadEntryData(a.get(), out, error)) return false;
  bytes = std::move(out);
  return true;
}

std::optional<std::vector<uint8_t>> LoadFile(const std::string& path, std::string& error) {
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    error = "not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<size_t>(size) > kLargestFile) {
    error = "too large for a recording";
    return std::nullopt;
  }
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

// The files below folder in name order; links are followed only to files inside root.
void Walk(const fs::path& folder, const fs::path& root, std::vector<Sources::Entry>& out) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  for (const fs::directory_entry& e : entries) {
    if (e.is_symlink(ec)) {
      const fs::path target = fs::weakly_canonical(e.path(), ec);
      auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
      const bool inside = !ec && r == root.end() && fs::is_regular_file(target, ec);
      out.push_back({e.path().string(), false, !inside});
    } else if (e.is_directory(ec)) {
      Walk(e.path(), root, out);
    } else {
      out.push_back({e.path().string(), false, false});
    }
  }
}

// An archive too large to hold in memory is read from its file as it goes: a zip file, or
// a tar file (gzipped or not).
bool StreamedArchive(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> head(512);
  if (!in.read(reinterpret_cast<char*>(head.data()), 4)) return false;
  if (IsArchive(head)) return true;
  if (!IsGzip(head)) {
    in.read(reinterpret_cast<char*>(head.data() + 4), 508);
    return in.gcount() == 508 && IsArchive(head);
  }
  const std::string name = services::Lower(path);
  return name.ends_with(".tar.gz") || name.ends_with(".tgz");
}

// The archive of f (its bytes, or its file when they are empty); opened tells whether it
// could be opened.
ArchivePtr OpenArchive(const SourceFile& f, bool& opened) {
  ArchivePtr a(archive_read_new());
  archive_read_support_filter_all(a.get());
  archive_read_support_format_zip(a.get());
  archive_read_support_format_tar(a.get());
  opened = (f.bytes.empty() ? archive_read_open_filename(a.get(), f.path.c_str(), 64 * 1024)
                            : archive_read_open_memory(a.get(), f.bytes.data(), f.bytes.size())) == ARCHIVE_OK;
  return a;
}

}  // namespace

std::string RecordingFormat(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string ext = Extension(name);
  if (ext == "fit" || ext == "tcx" || ext == "gpx") return ext;
  if (StartsWith(bytes, ".FIT", 8)) return "fit";
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 4096));
  if (text.find("<TrainingCenterDatabase") != std::string_view::npos) return "tcx";
  if (text.find("<gpx") != std::string_view::npos) return "gpx";
  return {};
}

Sources::Sources(std::vector<std::string> paths) {
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) Walk(p, fs::weakly_canonical(p, ec), files_);
    else files_.push_back({p, true, false});
  }
  known_ = files_.size();
}

void Sources::ForEach(const Visitor& visit) {
  for (const Entry& e : files_) {
    SourceFile f;
    f.named = e.named;
    f.path = e.path;
    f.fileName = services::BaseName(f.path);
    if (e.linkOut) {
      f.kind = SourceFile::Kind::kOther;
      visit(f);
      continue;
    }
    if (StreamedArchive(f.path)) {
      ReadArchive(f, 1, visit);
      continue;
    }
    if (auto bytes = LoadFile(f.path, f.error)) {
      f.bytes = std::move(*bytes);
      Visit(f, 0, visit);
    } else {
      f.kind = SourceFile::Kind::kFailed;
      visit(f);
    }
  }
}

void Sources::Visit(SourceFile& f, int depth, const Visitor& visit) {
  // A gzip file is its content under its name without ".gz".
  for (int unwrapped = 0; IsGzip(f.bytes); ++unwrapped) {
    if (unwrapped == kDeepestArchive || !Gunzip(f.bytes, f.error)) {
      if (f.error.empty()) f.error = "gzip inside gzip too deep";
      f.kind = SourceFile::Kind::kFailed;
      visit(f);
      return;
    }
    if (Extension(f.fileName) == "gz") f.fileName.resize(f.fileName.size() - 3);
    else if (Extension(f.fileName) == "tgz") f.fileName.resize(f.fileName.size() - 4), f.fileName += ".tar";
  }
  if (IsArchive(f.bytes)) {
    if (depth == kDeepestArchive) {
      f.kind = SourceFile::Kind::kFailed;
      f.error = "archives inside archives too deep";
      visit(f);
      return;
    }
    ReadArchive(f, depth + 1, visit);
    return;
  }
  f.format = RecordingFormat(f.fileName, f.bytes);
  if (!f.format.empty()) f.kind = SourceFile::Kind::kRecording;
  else if (f.named) {
    f.kind = SourceFile::Kind::kFailed;
    f.error = "not a recording this log reads (FIT, TCX or GPX) nor an archive of them";
  } else {
    f.kind = SourceFile::Kind::kOther;
  }
  visit(f);
}

namespace {

// What an archive holds, from a first pass over its names: how many files (its list of
// activities not counted), that list, and whether it can be read at all.
struct Survey {
  size_t files = 0;
  ActivityList list;
  std::string error;  // not even one file could be reached
};

Survey SurveyOf(const SourceFile& f) {
  Survey s;
  bool opened = false;
  ArchivePtr a = OpenArchive(f, opened);
  archive_entry* e = nullptr;
  int r = opened ? ARCHIVE_OK : ARCHIVE_FATAL;
  while (r == ARCHIVE_OK && (r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
    if (archive_entry_filetype(e) != AE_IFREG) continue;
    const std::string name = archive_entry_pathname(e) ? archive_entry_pathname(e) : "";
    if (services::Lower(services::BaseName(name)) != "activities.csv") ++s.files;  // the list is no file to import
    else if (s.list.empty()) {
      std::vector<uint8_t> csv;
      std::string ignored;
      if (ReadEntryData(a.get(), csv, ignored))
        s.list = ActivityList::Parse(std::string_view(reinterpret_cast<const char*>(csv.data()), csv.size()));
    }
  }
  if (r != ARCHIVE_EOF && s.files == 0) s.error = "damaged: " + ArchiveError(a.get(), "not a whole archive");
  return s;
}

}  // namespace

void Sources::ReadArchive(SourceFile& f, int depth, const Visitor& visit) {
  const Survey survey = SurveyOf(f);
  if (!survey.error.empty()) {
    f.kind = SourceFile::Kind::kFailed;
    f.error = survey.error;
    visit(f);
    return;
  }
  const size_t count = survey.files;
  const ActivityList& list = survey.list;
  known_ += count;
  --known_;  // the archive itself stands for its files now
  bool opened = false;
  ArchivePtr a = OpenArchive(f, opened);
  archive_entry* e = nullptr;
  size_t seen = 0;
  int r = opened ? ARCHIVE_OK : ARCHIVE_FATAL;
  while (r == ARCHIVE_OK && (r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
    if (archive_entry_filetype(e) != AE_IFREG) continue;
    SourceFile m;
    m.innerPath = archive_entry_pathname(e) ? archive_entry_pathname(e) : "";
    m.path = f.path + "/" + m.innerPath;
    m.fileName = services::BaseName(m.innerPath);
    m.list = list.empty() ? f.list : &list;
    if (services::Lower(m.fileName) == "activities.csv") continue;  // read already, as the archive's list
    ++seen;
    if (ReadEntryData(a.get(), m.bytes, m.error)) {
      Visit(m, depth, visit);
    } else {
      m.kind = SourceFile::Kind::kFailed;
      visit(m);
    }
  }
  if (r != ARCHIVE_EOF) {
    // The rest of the archive cannot be reached: its files are named as one failure.
    SourceFile rest;
    rest.path = f.path;
    rest.kind = SourceFile::Kind::kFailed;
    rest.error = "damaged after its " + std::to_string(seen) + " readable files: " +
                 ArchiveError(a.get(), "cannot be read on");
    if (count > seen) known_ -= count - seen - 1;  // one failure stands for them
    visit(rest);
  }
}

}  // namespace rideimport
