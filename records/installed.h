/*
 * Compile-time tables, one namespace per record file: the fields run without a gap from byte 1 to
 * the end of the record, kFields gathers them in form order, and kLayout wraps that array with the
 * file name and record length. Code that knows its file passes one constant, such as ride::kMiles,
 * to a record view; code that serves more than one file takes a LayoutView and walks its fields.
 * Nothing here computes or checks a position, so a changed width means new offsets for every later
 * field, a new kLength, and the same order in kFields.
 */
#pragma once
// The layouts of the installed record files, declared once for every program that reads or
// writes them by byte position. Each field is named after the form's own name for it (the
// name report specifications use): ride::kMiles is the ride form's field MILES, offsets
// from 0 with the status byte at 0. tests/records checks every one against its installed
// form, so a form and its declaration cannot part.
//
//   auto rides = records::ReadWholeFile("RIDE.DAT", records::ride::kLength);
//   if (!rides) return rides.failure();
//   for (long r = 1; r <= rides->Count(); ++r) {
//     const records::RecordView v = rides->Record(r);
//     if (!v.Deleted()) miles += v.Single(records::ride::kMiles);
//   }
#include <string_view>

#include "records/codec.h"
#include "records/layout.h"

namespace records {

// RIDE.DAT: the ride log.
namespace ride {
// The base name without an extension, since the same name serves RIDE.DAT and RIDE.FRM; LoadLayout
// adds .FRM itself.
inline constexpr std::string_view kFile = "RIDE";
// The step from one record to the next as well as the size of one. A value one too small would
// read record 2 a byte early, record 3 two bytes early, and so on.
inline constexpr int kLength = 280;
// The arguments are name, kind, offset, width and, for some numbers, decimals. Each offset is the
// one before plus its width: this field starts at 1 and takes 2 bytes, so RBIKE starts at 3.
inline constexpr Field kRdate{"RDATE", Kind::kDate, 1, 2};
// Which list a choice is made from is not declared here. Only a Layout read from the form carries
// that, in its lookups.
inline constexpr Field kRbike{"RBIKE", Kind::kChoice, 3, 2};
inline constexpr Field kHours{"HOURS", Kind::kInteger, 5, 2};
inline constexpr Field kMinutes{"MINUTES", Kind::kInteger, 7, 2};
inline constexpr Field kSeconds{"SECONDS", Kind::kInteger, 9, 2};
inline constexpr Field kStarthr{"STARTHR", Kind::kInteger, 11, 2};
inline constexpr Field kAmpm{"AMPM", Kind::kTwoValue, 13, 1};
inline constexpr Field kRtype{"RTYPE", Kind::kChoice, 14, 2};
inline constexpr Field kGrade{"GRADE", Kind::kUpper, 16, 1};
inline constexpr Field kRroute{"RROUTE", Kind::kChoice, 17, 2};
// The one-byte fields before this leave it at the odd offset 19, so it must be read through a
// record view and not by pointing a wider type at the buffer. The last argument gives two
// decimals, where ROUTE's RTMILES has one.
inline constexpr Field kMiles{"MILES", Kind::kSingle, 19, 4, 2};
inline constexpr Field kTerrain{"TERRAIN", Kind::kUpper, 23, 1};
inline constexpr Field kHills{"HILLS", Kind::kInteger, 24, 2};
inline constexpr Field kClimbed{"CLIMBED", Kind::kInteger, 26, 2};
inline constexpr Field kAvgspeed{"AVGSPEED", Kind::kSingle, 28, 4, 1};
inline constexpr Field kWindspd{"WINDSPD", Kind::kInteger, 32, 2};
inline constexpr Field kWinddir{"WINDDIR", Kind::kChoice, 34, 2};
inline constexpr Field kTemp{"TEMP", Kind::kInteger, 36, 2};
// Three choices side by side: number n stands at 36 + 2n, so the third is at 42.
inline constexpr Field kWeather1{"WEATHER1", Kind::kChoice, 38, 2};
inline constexpr Field kWeather2{"WEATHER2", Kind::kChoice, 40, 2};
inline constexpr Field kWeather3{"WEATHER3", Kind::kChoice, 42, 2};
inline constexpr Field kIntcount{"INTCOUNT", Kind::kInteger, 44, 2};
inline constexpr Field kIntlen{"INTLEN", Kind::kInteger, 46, 2};
inline constexpr Field kMaxhr{"MAXHR", Kind::kInteger, 48, 2};
inline constexpr Field kAvghr{"AVGHR", Kind::kInteger, 50, 2};
// Three groups of hours, minutes and seconds, six bytes each. Group z starts at 52 + 6(z - 1),
// which puts Z3HOURS at 64.
inline constexpr Field kZ1hours{"Z1HOURS", Kind::kInteger, 52, 2};
inline constexpr Field kZ1min{"Z1MIN", Kind::kInteger, 54, 2};
inline constexpr Field kZ1sec{"Z1SEC", Kind::kInteger, 56, 2};
inline constexpr Field kZ2hours{"Z2HOURS", Kind::kInteger, 58, 2};
inline constexpr Field kZ2min{"Z2MIN", Kind::kInteger, 60, 2};
inline constexpr Field kZ2sec{"Z2SEC", Kind::kInteger, 62, 2};
inline constexpr Field kZ3hours{"Z3HOURS", Kind::kInteger, 64, 2};
inline constexpr Field kZ3min{"Z3MIN", Kind::kInteger, 66, 2};
inline constexpr Field kZ3sec{"Z3SEC", Kind::kInteger, 68, 2};
inline constexpr Field kPosition{"POSITION", Kind::kChoice, 70, 2};
inline constexpr Field kDrafting{"DRAFTING", Kind::kInteger, 72, 2};
inline constexpr Field kSleep{"SLEEP", Kind::kInteger, 74, 2};
inline constexpr Field kMaxspeed{"MAXSPEED", Kind::kSingle, 76, 4, 1};
inline constexpr Field kCadence{"CADENCE", Kind::kInteger, 80, 2};
inline constexpr Field kMaxcad{"MAXCAD", Kind::kInteger, 82, 2};
inline constexpr Field kCalories{"CALORIES", Kind::kInteger, 84, 2};
inline constexpr Field kResthr{"RESTHR", Kind::kInteger, 86, 2};
inline constexpr Field kWeight{"WEIGHT", Kind::kSingle, 88, 4, 1};
inline constexpr Field kCompany{"COMPANY", Kind::kText, 92, 30};
inline constexpr Field kKjoules{"KJOULES", Kind::kInteger, 122, 2};
inline constexpr Field kMaxpower{"MAXPOWER", Kind::kInteger, 124, 2};
inline constexpr Field kAvgpower{"AVGPOWER", Kind::kInteger, 126, 2};
inline constexpr Field kEffort{"EFFORT", Kind::kDigits, 128, 1};
inline constexpr Field kFeel{"FEEL", Kind::kUpper, 129, 1};
inline constexpr Field kOdometer{"ODOMETER", Kind::kSingle, 130, 4, 1};
inline constexpr Field kElevmax{"ELEVMAX", Kind::kInteger, 134, 2};
inline constexpr Field kFlats{"FLATS", Kind::kInteger, 136, 2};
inline constexpr Field kLaps{"LAPS", Kind::kInteger, 138, 2};
inline constexpr Field kElapsedh{"ELAPSEDH", Kind::kInteger, 140, 2};
inline constexpr Field kElapsedm{"ELAPSEDM", Kind::kInteger, 142, 2};
inline constexpr Field kHumidity{"HUMIDITY", Kind::kInteger, 144, 2};
inline constexpr Field kClimbs{"CLIMBS", Kind::kInteger, 146, 2};
inline constexpr Field kDescent{"DESCENT", Kind::kInteger, 148, 2};
inline constexpr Field kWater{"WATER", Kind::kInteger, 150, 2};
inline constexpr Field kHrrecov{"HRRECOV", Kind::kInteger, 152, 2};
inline constexpr Field kThreshhr{"THRESHHR", Kind::kInteger, 154, 2};
inline constexpr Field kIndoor{"INDOOR", Kind::kTwoValue, 156, 1};
inline constexpr Field kRace{"RACE", Kind::kTwoValue, 157, 1};
// Three separate 40-byte texts that happen to touch, covering bytes 158 to 277. A longer text has
// to be divided by the caller, as a field ends at its own width.
inline constexpr Field kNote1{"NOTE1", Kind::kText, 158, 40};
inline constexpr Field kNote2{"NOTE2", Kind::kText, 198, 40};
inline constexpr Field kNote3{"NOTE3", Kind::kText, 238, 40};
// The last field closes the record: 278 + 2 = 280, which is kLength.
inline constexpr Field kWeekday{"WEEKDAY", Kind::kInteger, 278, 2};
// Position is meaning here: At and FieldNumber count from 1 along this array, so MILES at index 10
// is field 11. The size is deduced, so a field left out still compiles and moves every later
// number down by one. The entries are copies, so a field is matched by value and not by address.
inline constexpr Field kFields[] = {
    kRdate, kRbike, kHours, kMinutes, kSeconds, kStarthr, kAmpm, kRtype, kGrade, kRroute, kMiles,
    kTerrain, kHills, kClimbed, kAvgspeed, kWindspd, kWinddir, kTemp, kWeather1, kWeather2,
    kWeather3, kIntcount, kIntlen, kMaxhr, kAvghr, kZ1hours, kZ1min, kZ1sec, kZ2hours, kZ2min,
    kZ2sec, kZ3hours, kZ3min, kZ3sec, kPosition, kDrafting, kSleep, kMaxspeed, kCadence, kMaxcad,
    kCalories, kResthr, kWeight, kCompany, kKjoules, kMaxpower, kAvgpower, kEffort, kFeel,
    kOdometer, kElevmax, kFlats, kLaps, kElapsedh, kElapsedm, kHumidity, kClimbs, kDescent, kWater,
    kHrrecov, kThreshhr, kIndoor, kRace, kNote1, kNote2, kNote3, kWeekday,
};
// A view and not a copy. It points at arrays that last as long as the program, so it can be passed
// by value and kept.
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace ride

// BIKE.DAT: the bikes.
namespace bike {
// Every namespace reuses the names kFile, kLength, kFields and kLayout, so using-directives for
// two of them in one scope make these names ambiguous. Qualify them instead.
inline constexpr std::string_view kFile = "BIKE";
inline constexpr int kLength = 176;
inline constexpr Field kBikename{"BIKENAME", Kind::kText, 1, 12};
inline constexpr Field kMake{"MAKE", Kind::kText, 13, 15};
inline constexpr Field kModel{"MODEL", Kind::kText, 28, 15};
// Four bytes for a year, but not as a binary number: the kind is kDigits, which LayoutFromForm
// leaves out of the kinds that have decimals.
inline constexpr Field kByear{"BYEAR", Kind::kDigits, 43, 4};
// An empty date is kNoDate, which ClearRecord stores explicitly. Test for that value before using
// the date.
inline constexpr Field kBought{"BOUGHT", Kind::kDate, 47, 2};
// Money takes eight bytes, twice the width of a kSingle, so reading it as a kSingle would use only
// half of the stored value.
inline constexpr Field kPrice{"PRICE", Kind::kMoney, 49, 8, 2};
inline constexpr Field kFramesiz{"FRAMESIZ", Kind::kSingle, 57, 4, 1};
inline constexpr Field kWheels{"WHEELS", Kind::kText, 61, 10};
inline constexpr Field kBweight{"BWEIGHT", Kind::kSingle, 71, 4, 1};
inline constexpr Field kChainrng{"CHAINRNG", Kind::kText, 75, 12};
inline constexpr Field kCogs{"COGS", Kind::kText, 87, 36};
inline constexpr Field kStartodo{"STARTODO", Kind::kSingle, 123, 4, 1};
inline constexpr Field kSerial{"SERIAL", Kind::kUpper, 127, 15};
// The two notes differ in width, 18 and 16, so code that splits a text over them must take each
// width from its field. Together they hold 34 characters.
inline constexpr Field kBnote1{"BNOTE1", Kind::kText, 142, 18};
inline constexpr Field kBnote2{"BNOTE2", Kind::kText, 160, 16};
inline constexpr Field kFields[] = {
    kBikename, kMake, kModel, kByear, kBought, kPrice, kFramesiz, kWheels, kBweight, kChainrng,
    kCogs, kStartodo, kSerial, kBnote1, kBnote2,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace bike

// ROUTE.DAT: the routes.
namespace route {
inline constexpr std::string_view kFile = "ROUTE";
// The longest of the declared records: a buffer meant for one record of any of these files needs
// 425 bytes.
inline constexpr int kLength = 425;
inline constexpr Field kRtname{"RTNAME", Kind::kText, 1, 15};
inline constexpr Field kRtstart{"RTSTART", Kind::kText, 16, 20};
inline constexpr Field kRtfinish{"RTFINISH", Kind::kText, 36, 20};
inline constexpr Field kRtmiles{"RTMILES", Kind::kSingle, 56, 4, 1};
inline constexpr Field kRtclimb{"RTCLIMB", Kind::kInteger, 60, 2};
inline constexpr Field kRthills{"RTHILLS", Kind::kInteger, 62, 2};
inline constexpr Field kSurface{"SURFACE", Kind::kText, 64, 12};
inline constexpr Field kTraffic{"TRAFFIC", Kind::kUpper, 76, 1};
inline constexpr Field kRating{"RATING", Kind::kDigits, 77, 1};
inline constexpr Field kRtfirst{"RTFIRST", Kind::kDate, 78, 2};
inline constexpr Field kRttimes{"RTTIMES", Kind::kInteger, 80, 2};
inline constexpr Field kRtbest{"RTBEST", Kind::kSingle, 82, 4, 1};
inline constexpr Field kRtdir1{"RTDIR1", Kind::kText, 86, 42};
inline constexpr Field kRtdir2{"RTDIR2", Kind::kText, 128, 42};
inline constexpr Field kRtdir3{"RTDIR3", Kind::kText, 170, 42};
inline constexpr Field kRtdir4{"RTDIR4", Kind::kText, 212, 42};
inline constexpr Field kRtdir5{"RTDIR5", Kind::kText, 254, 42};
inline constexpr Field kRtdir6{"RTDIR6", Kind::kText, 296, 42};
inline constexpr Field kRtdir7{"RTDIR7", Kind::kText, 338, 42};
inline constexpr Field kRtdir8{"RTDIR8", Kind::kText, 380, 42};
inline constexpr Field kRtloop{"RTLOOP", Kind::kTwoValue, 422, 1};
// Two bytes, like an integer, but of kind kUpper. The kind and not the width decides how the bytes
// are read.
inline constexpr Field kRtcode{"RTCODE", Kind::kUpper, 423, 2};
inline constexpr Field kFields[] = {
    kRtname, kRtstart, kRtfinish, kRtmiles, kRtclimb, kRthills, kSurface, kTraffic, kRating,
    kRtfirst, kRttimes, kRtbest, kRtdir1, kRtdir2, kRtdir3, kRtdir4, kRtdir5, kRtdir6, kRtdir7,
    kRtdir8, kRtloop, kRtcode,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace route

// EVENTS.DAT: the events.
namespace events {
inline constexpr std::string_view kFile = "EVENTS";
inline constexpr int kLength = 241;
inline constexpr Field kEvname{"EVNAME", Kind::kText, 1, 30};
inline constexpr Field kEvdate{"EVDATE", Kind::kDate, 31, 2};
inline constexpr Field kEvplace{"EVPLACE", Kind::kText, 33, 30};
inline constexpr Field kEvmiles{"EVMILES", Kind::kSingle, 63, 4, 1};
inline constexpr Field kEvkind{"EVKIND", Kind::kText, 67, 15};
inline constexpr Field kEvfee{"EVFEE", Kind::kMoney, 82, 8, 2};
// A date and the one-byte ENTERED after it are independent fields; nothing in the layout makes one
// follow from the other.
inline constexpr Field kEventry{"EVENTRY", Kind::kDate, 90, 2};
inline constexpr Field kEntered{"ENTERED", Kind::kTwoValue, 92, 1};
inline constexpr Field kContact{"CONTACT", Kind::kText, 93, 30};
inline constexpr Field kEvphone{"EVPHONE", Kind::kPhone, 123, 10};
inline constexpr Field kResult{"RESULT", Kind::kText, 133, 20};
// Free text, with room for a time such as 12:34:56, unlike the ride log's separate integer fields.
// It may be blank or not a time at all, so parse it before any arithmetic.
inline constexpr Field kEvtime{"EVTIME", Kind::kText, 153, 8};
inline constexpr Field kEvnote1{"EVNOTE1", Kind::kText, 161, 40};
inline constexpr Field kEvnote2{"EVNOTE2", Kind::kText, 201, 40};
inline constexpr Field kFields[] = {
    kEvname, kEvdate, kEvplace, kEvmiles, kEvkind, kEvfee, kEventry, kEntered, kContact, kEvphone,
    kResult, kEvtime, kEvnote1, kEvnote2,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace events

// RIDERS.DAT: the riders.
namespace riders {
inline constexpr std::string_view kFile = "RIDERS";
inline constexpr int kLength = 190;
inline constexpr Field kLastname{"LASTNAME", Kind::kText, 1, 20};
inline constexpr Field kFirstnam{"FIRSTNAM", Kind::kText, 21, 15};
inline constexpr Field kRstreet{"RSTREET", Kind::kText, 36, 30};
inline constexpr Field kRcity{"RCITY", Kind::kText, 66, 20};
inline constexpr Field kRstate{"RSTATE", Kind::kUpper, 86, 2};
// Nine bytes hold the nine digits of a ZIP+4 but leave no room for its hyphen.
inline constexpr Field kRzip{"RZIP", Kind::kZip, 88, 9};
// Ten bytes hold an area code and number without any punctuation.
inline constexpr Field kRphone{"RPHONE", Kind::kPhone, 97, 10};
inline constexpr Field kRclub{"RCLUB", Kind::kText, 107, 20};
inline constexpr Field kRbirth{"RBIRTH", Kind::kDate, 127, 2};
// The ride log also has an RBIKE, but there it is a two-byte choice and here it is 20 bytes of
// text. A name means something only together with its layout.
inline constexpr Field kRbike{"RBIKE", Kind::kText, 129, 20};
inline constexpr Field kRlevel{"RLEVEL", Kind::kUpper, 149, 1};
inline constexpr Field kRnotes{"RNOTES", Kind::kText, 150, 40};
inline constexpr Field kFields[] = {
    kLastname, kFirstnam, kRstreet, kRcity, kRstate, kRzip, kRphone, kRclub, kRbirth, kRbike,
    kRlevel, kRnotes,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace riders

// GOALS.DAT: the goals of each year.
namespace goals {
inline constexpr std::string_view kFile = "GOALS";
inline constexpr int kLength = 85;
// The year takes index 0 of kFields, which is why the months start at index 1. Another field
// placed before them would break MilesOf and SpeedOf.
inline constexpr Field kGyear{"GYEAR", Kind::kDigits, 1, 4};
// Each month is a pair of six bytes, two for miles and four for speed. Month m starts at 5 + 6(m -
// 1), so month 12 has its miles at 71 and its speed at 73.
inline constexpr Field kGmiles1{"GMILES1", Kind::kInteger, 5, 2};
inline constexpr Field kGspeed1{"GSPEED1", Kind::kSingle, 7, 4, 1};
inline constexpr Field kGmiles2{"GMILES2", Kind::kInteger, 11, 2};
inline constexpr Field kGspeed2{"GSPEED2", Kind::kSingle, 13, 4, 1};
inline constexpr Field kGmiles3{"GMILES3", Kind::kInteger, 17, 2};
inline constexpr Field kGspeed3{"GSPEED3", Kind::kSingle, 19, 4, 1};
inline constexpr Field kGmiles4{"GMILES4", Kind::kInteger, 23, 2};
inline constexpr Field kGspeed4{"GSPEED4", Kind::kSingle, 25, 4, 1};
inline constexpr Field kGmiles5{"GMILES5", Kind::kInteger, 29, 2};
inline constexpr Field kGspeed5{"GSPEED5", Kind::kSingle, 31, 4, 1};
inline constexpr Field kGmiles6{"GMILES6", Kind::kInteger, 35, 2};
inline constexpr Field kGspeed6{"GSPEED6", Kind::kSingle, 37, 4, 1};
inline constexpr Field kGmiles7{"GMILES7", Kind::kInteger, 41, 2};
inline constexpr Field kGspeed7{"GSPEED7", Kind::kSingle, 43, 4, 1};
inline constexpr Field kGmiles8{"GMILES8", Kind::kInteger, 47, 2};
inline constexpr Field kGspeed8{"GSPEED8", Kind::kSingle, 49, 4, 1};
inline constexpr Field kGmiles9{"GMILES9", Kind::kInteger, 53, 2};
inline constexpr Field kGspeed9{"GSPEED9", Kind::kSingle, 55, 4, 1};
// From month 10 the names lose a letter, GMILE10 and GSPED10, so a name cannot be built by adding
// the month to GMILES or GSPEED. Use MilesOf and SpeedOf.
inline constexpr Field kGmile10{"GMILE10", Kind::kInteger, 59, 2};
inline constexpr Field kGsped10{"GSPED10", Kind::kSingle, 61, 4, 1};
inline constexpr Field kGmile11{"GMILE11", Kind::kInteger, 65, 2};
inline constexpr Field kGsped11{"GSPED11", Kind::kSingle, 67, 4, 1};
inline constexpr Field kGmile12{"GMILE12", Kind::kInteger, 71, 2};
inline constexpr Field kGsped12{"GSPED12", Kind::kSingle, 73, 4, 1};
// Four bytes where a month has two: twelve months of 3,000 miles make 36,000, more than a signed
// 16-bit number can hold.
inline constexpr Field kGtotal{"GTOTAL", Kind::kSingle, 77, 4};
inline constexpr Field kGaverage{"GAVERAGE", Kind::kSingle, 81, 4, 1};
inline constexpr Field kFields[] = {
    kGyear, kGmiles1, kGspeed1, kGmiles2, kGspeed2, kGmiles3, kGspeed3, kGmiles4, kGspeed4,
    kGmiles5, kGspeed5, kGmiles6, kGspeed6, kGmiles7, kGspeed7, kGmiles8, kGspeed8, kGmiles9,
    kGspeed9, kGmile10, kGsped10, kGmile11, kGsped11, kGmile12, kGsped12, kGtotal, kGaverage,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
// The mileage and the average speed goal of month m (1 to 12).
constexpr const Field& MilesOf(int m) { return kFields[2 * m - 1]; }
// Month 3 gives index 6, kGspeed3, while MilesOf gives index 5, kGmiles3. Neither checks m: month
// 0 would give the year here and an index before the array in MilesOf, and month 13 would give the
// average here and the total there.
constexpr const Field& SpeedOf(int m) { return kFields[2 * m]; }
}  // namespace goals

// SYSTEM.DAT: the personal file: record 1 is the owner, the printer and the personal data.
namespace personal {
// The file name differs from the namespace, so build paths from kFile and never from the
// namespace's name.
inline constexpr std::string_view kFile = "SYSTEM";
inline constexpr int kLength = 129;
inline constexpr Field kOwner{"OWNER", Kind::kText, 1, 30};
inline constexpr Field kStreet{"STREET", Kind::kText, 31, 30};
inline constexpr Field kCity{"CITY", Kind::kText, 61, 20};
inline constexpr Field kState{"STATE", Kind::kUpper, 81, 2};
inline constexpr Field kZip{"ZIP", Kind::kZip, 83, 9};
inline constexpr Field kPhone{"PHONE", Kind::kPhone, 92, 10};
inline constexpr Field kBirth{"BIRTH", Kind::kDate, 102, 2};
inline constexpr Field kSweight{"SWEIGHT", Kind::kSingle, 104, 4, 1};
inline constexpr Field kHeight{"HEIGHT", Kind::kSingle, 108, 4, 1};
inline constexpr Field kSresthr{"SRESTHR", Kind::kInteger, 112, 2};
inline constexpr Field kSmaxhr{"SMAXHR", Kind::kInteger, 114, 2};
inline constexpr Field kSthreshr{"STHRESHR", Kind::kInteger, 116, 2};
inline constexpr Field kFtp{"FTP", Kind::kInteger, 118, 2};
inline constexpr Field kLicence{"LICENCE", Kind::kUpper, 120, 8};
// One byte of text, not a number: a digit stored here is its character.
inline constexpr Field kPrinter{"PRINTER", Kind::kText, 128, 1};
inline constexpr Field kFields[] = {
    kOwner, kStreet, kCity, kState, kZip, kPhone, kBirth, kSweight, kHeight, kSresthr, kSmaxhr,
    kSthreshr, kFtp, kLicence, kPrinter,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace personal

// MISC.DAT: the ride types and weathers (the list files).
namespace misc {
inline constexpr std::string_view kFile = "MISC";
// The status byte and three texts: 1 + 12 + 8 + 30 = 51.
inline constexpr int kLength = 51;
inline constexpr Field kMtype{"MTYPE", Kind::kText, 1, 12};
inline constexpr Field kMweather{"MWEATHER", Kind::kText, 13, 8};
inline constexpr Field kMdesc{"MDESC", Kind::kText, 21, 30};
inline constexpr Field kFields[] = {
    kMtype, kMweather, kMdesc,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace misc

// ~VLTRLOG.DAT: the fixed look-up lists: wind directions, riding positions, days of the week.
namespace lookup {
inline constexpr std::string_view kFile = "~VLTRLOG";
inline constexpr int kLength = 23;
// The three columns are separate lists that share records. Entry r of each list stands in record
// r, and the fields of one record have nothing else to do with each other.
inline constexpr Field kLwind{"LWIND", Kind::kText, 1, 5};
inline constexpr Field kLpositn{"LPOSITN", Kind::kText, 6, 8};
// Nine bytes is exactly the length of Wednesday, the longest day name in English.
inline constexpr Field kLday{"LDAY", Kind::kText, 14, 9};
inline constexpr Field kFields[] = {
    kLwind, kLpositn, kLday,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace lookup

// VLTRGC.DAT: the gear calculator's stored gear sets.
namespace gears {
inline constexpr std::string_view kFile = "VLTRGC";
inline constexpr int kLength = 78;
inline constexpr Field kGtitle1{"GTITLE1", Kind::kText, 1, 12};
inline constexpr Field kGtitle2{"GTITLE2", Kind::kText, 13, 12};
inline constexpr Field kGtitle3{"GTITLE3", Kind::kText, 25, 12};
// The record has room for ten cogs and five rings whatever the two counts say. A loop driven by a
// count must be kept within those limits, or it runs into other fields or off the record.
inline constexpr Field kCogcount{"COGCOUNT", Kind::kInteger, 37, 2};
inline constexpr Field kRingcnt{"RINGCNT", Kind::kInteger, 39, 2};
inline constexpr Field kWheel{"WHEEL", Kind::kSingle, 41, 4, 1};
// Same name and kind as the ride log's CADENCE but another offset. Using ride::kCadence on this
// record would ask for byte 80 of a record that has 78.
inline constexpr Field kCadence{"CADENCE", Kind::kInteger, 45, 2};
inline constexpr Field kMarkbad{"MARKBAD", Kind::kTwoValue, 47, 1};
// Ring n stands at 46 + 2n, from 48 to 56.
inline constexpr Field kRing1{"RING1", Kind::kInteger, 48, 2};
inline constexpr Field kRing2{"RING2", Kind::kInteger, 50, 2};
inline constexpr Field kRing3{"RING3", Kind::kInteger, 52, 2};
inline constexpr Field kRing4{"RING4", Kind::kInteger, 54, 2};
inline constexpr Field kRing5{"RING5", Kind::kInteger, 56, 2};
// Cog n stands at 56 + 2n, so cog 10 is at 76 and ends the record.
inline constexpr Field kCog1{"COG1", Kind::kInteger, 58, 2};
inline constexpr Field kCog2{"COG2", Kind::kInteger, 60, 2};
inline constexpr Field kCog3{"COG3", Kind::kInteger, 62, 2};
inline constexpr Field kCog4{"COG4", Kind::kInteger, 64, 2};
inline constexpr Field kCog5{"COG5", Kind::kInteger, 66, 2};
inline constexpr Field kCog6{"COG6", Kind::kInteger, 68, 2};
inline constexpr Field kCog7{"COG7", Kind::kInteger, 70, 2};
inline constexpr Field kCog8{"COG8", Kind::kInteger, 72, 2};
inline constexpr Field kCog9{"COG9", Kind::kInteger, 74, 2};
inline constexpr Field kCog10{"COG10", Kind::kInteger, 76, 2};
// Ring n is at index 7 + n and cog n at index 12 + n, so a loop can reach them through the array
// as long as this order stays.
inline constexpr Field kFields[] = {
    kGtitle1, kGtitle2, kGtitle3, kCogcount, kRingcnt, kWheel, kCadence, kMarkbad, kRing1, kRing2,
    kRing3, kRing4, kRing5, kCog1, kCog2, kCog3, kCog4, kCog5, kCog6, kCog7, kCog8, kCog9, kCog10,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace gears

// VLTRTP.DAT: the tire pressure calculator's last figures.
namespace tires {
inline constexpr std::string_view kFile = "VLTRTP";
// The status byte, a two-byte choice and two four-byte weights: 1 + 2 + 4 + 4 = 11.
inline constexpr int kLength = 11;
inline constexpr Field kTiretype{"TIRETYPE", Kind::kChoice, 1, 2};
inline constexpr Field kRiderwt{"RIDERWT", Kind::kSingle, 3, 4, 1};
inline constexpr Field kBikewt{"BIKEWT", Kind::kSingle, 7, 4, 1};
inline constexpr Field kFields[] = {
    kTiretype, kRiderwt, kBikewt,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace tires

// ~VLTRTP.DAT: the tire sizes.
namespace tire_sizes {
// Only the leading tilde separates this name from the calculator's own file, and both records are
// 11 bytes long. A mix-up would not show in the record length, only in nonsense values.
inline constexpr std::string_view kFile = "~VLTRTP";
inline constexpr int kLength = 11;
inline constexpr Field kTiresize{"TIRESIZE", Kind::kText, 1, 10};
// An array even for one field, so that code walking a layout needs no special case.
inline constexpr Field kFields[] = {
    kTiresize,
};
inline constexpr LayoutView kLayout{kFile, kLength, kFields};
}  // namespace tire_sizes

// Every declared layout.
inline constexpr LayoutView kInstalledLayouts[] = {
    ride::kLayout,  bike::kLayout, route::kLayout,  events::kLayout, riders::kLayout, goals::kLayout,
    personal::kLayout, misc::kLayout, lookup::kLayout, gears::kLayout, tires::kLayout, tire_sizes::kLayout,
};

}  // namespace records
