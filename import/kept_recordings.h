#pragma once
// The recordings of imported rides, kept in the logbook so that a ride can be studied from
// its track later and read again by a better import. Folder TRACKS holds each recording
// once, gzip-compressed and named by a hash of its bytes, and a catalogue (CATALOG.TXT)
// that finds the recording of a ride. Written only by a program holding the logbook's
// write lock, each file replaced whole, so a reader never sees half of one. Deleting a
// ride leaves its recording where it is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ridestudy/ride_load.h"
#include "ridestudy/recording_shelf.h"
#include "ridestudy/track.h"
#include "services/result.h"

namespace rideimport {

// A ride of the log as stored: its date serial, start hour, miles and ride time (the
// study's key of a ride, so a catalogue entry and the study name a ride alike).
using RideRef = ridestudy::RideKey;

constexpr const char* kTracksFolder = "TRACKS";

class KeptRecordings {
 public:
  // The current directory's logbook; empty when nothing is kept.
  static services::Result<KeptRecordings> Load();
  // Matched as the import tells rides apart (date and start hour, miles and time within 2 %).
  bool Has(const RideRef& ride) const;
  // When the ride's kept recording started (seconds since 1970 UTC), where it is known.
  std::optional<double> StartOf(const RideRef& ride) const;
  // The load figures kept with the ride's recording, where this program's kind is kept.
  std::optional<ridestudy::LoadFigures> FiguresOf(const RideRef& ride) const;
  // The ride's recording, decompressed and decoded.
  services::Result<ridestudy::Track> Read(const RideRef& ride) const;

  // What the import adds (under the write lock).
  struct Entry {
    RideRef ride;
    std::optional<double> startUtc;  // the activity's start, seconds since 1970 UTC
    int activity = 0;                // which activity of the recording, in file order
    std::string file;                // the recording's name in TRACKS ("1f3a...c2.fit.gz")
    std::optional<ridestudy::LoadFigures> figures;  // of the activity, for the loads of the log
  };
  // A recording made ready to keep (named by its hash, compressed), on any thread.
  struct Packed {
    std::string stem, format;
    std::vector<uint8_t> gzipped;
  };
  static Packed Pack(std::span<const uint8_t> bytes, std::string_view format);
  // Keeps a recording's bytes once (format "fit", "tcx" or "gpx"): the name of its file,
  // an earlier copy's when the same bytes are kept already.
  services::Result<std::string> Keep(std::span<const uint8_t> bytes, std::string_view format);
  services::Result<std::string> Keep(std::span<const uint8_t> bytes, const Packed& packed);
  // A ride's entry, written with the next Save.
  void Add(Entry e);
  // Figures for a ride kept before they were (or of another kind), when its kept recording
  // is this one; written with the next Save.
  void GiveFigures(const RideRef& ride, const Packed& recording, const ridestudy::LoadFigures& figures);
  // The catalogue written anew when it has changed.
  services::Result<void> Save();
  bool Unsaved() const { return unsaved_; }
  size_t size() const { return entries_.size(); }

 private:
  const Entry* Find(const RideRef& ride) const;
  Entry* Find(const RideRef& ride) { return const_cast<Entry*>(std::as_const(*this).Find(ride)); }
  std::vector<Entry> entries_;  // in date order, so a ride's look-up reads only its day
  bool unsaved_ = false;
  bool recordingsUnsynced_ = false;
};

}  // namespace rideimport
