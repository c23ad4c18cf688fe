#pragma once
// Where the recordings come from: files, folders (walked in name order, links that lead out
// of the folder not followed), .gz files and .zip (or tar) archives, archives inside
// archives, all read in memory and never unpacked to disk. Each file met is handed on
// whole, decompressed, with the list of the archive it came from.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "import/activity_list.h"

namespace rideimport {

struct SourceFile {
  enum class Kind {
    kRecording,  // FIT, TCX or GPX by its name or its content
    kOther,      // inside a folder or an archive and no recording: passed over
    kFailed,     // could not be read: error says why
    kListedOnly, // an entry of the archive's list with no file in it: error names it
  };
  Kind kind = Kind::kFailed;
  std::string path;       // as the rider sees it: "export.zip/activities/1.fit.gz"
  std::string innerPath;  // inside its archive ("activities/1.fit.gz"); empty for a file
  std::string fileName;   // the recording's name, without .gz
  std::string format;     // "fit", "tcx" or "gpx" for a recording
  std::vector<uint8_t> bytes;
  std::string error;
  bool named = false;     // named on the command line rather than found inside something
  // A recording still in its gzip stream (a training site's "123.fit.gz"), unpacked by
  // UnpackRecording where it is decoded, within what its path may still inflate to.
  bool gzipped = false;
  std::shared_ptr<std::atomic<long long>> budget;
  const ActivityList* list = nullptr;  // the enclosing archive's activities.csv
};

class Sources {
 public:
  explicit Sources(std::vector<std::string> paths);
  using Visitor = std::function<void(SourceFile&)>;
  // Every file in turn, in the order of the paths and the names inside them.
  void ForEach(const Visitor& visit);
  // Files known so far: those of the folders, and of each archive once it is opened.
  size_t Known() const { return known_; }

  struct Entry {
    std::string path;
    bool named = false;
    bool linkOut = false;  // a link leading out of the folder named, or no file: passed over
  };

 private:
  void Visit(SourceFile& f, int depth, const Visitor& visit);
  // The archive in f.bytes, or when they are empty in the file f.path.
  void ReadArchive(SourceFile& f, int depth, const Visitor& visit);

  std::vector<Entry> files_;  // the paths with the folders walked
  size_t known_ = 0;
  std::shared_ptr<std::atomic<long long>> budget_;  // what the path being read may still inflate to
};

// Unpacks a gzipped recording (on any thread); false, with the file failed and why, when
// it is damaged or would inflate past what a recording or its archive may.
bool UnpackRecording(SourceFile& f);

// The recording format of a file by its name's ending, else by its content; empty when
// it is none.
std::string RecordingFormat(const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace rideimport
