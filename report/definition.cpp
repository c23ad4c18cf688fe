/*
 * Reads a report specification in two stages. ParseReportDefinition sorts the lines up to .Enddef
 * by key into a ReportDefinition and keeps the rest as raw layout lines; MissingItems then tells
 * whether the definition can run, and SplitLayout cuts the layout lines into sections at the
 * marker lines. Nothing is shared between the calls but the definition passed along. FirstWord and
 * InWordList serve as the word tests for field entries and markers.
 */
#include "report/definition.h"

#include "services/text.h"
#include <cmath>

#include "forms/forms.h"
#include "services/text.h"

namespace report {

namespace {

using services::SplitLines;

services::Failure LimitFailure(std::string_view file, std::string_view what, int limit) {
  return services::Fail(std::string(file) + " has more than " + std::to_string(limit) + " " +
                        std::string(what) + ".");
}

// The comma-separated byte values of an Init: or Uninit: line, appended to codes.
services::Result<void> AppendCodes(std::string& codes, std::string_view value,
                                   std::string_view file, std::string_view key) {
  size_t at = 0;
  while (true) {
    size_t comma = value.find(',', at);
    std::string_view item =
        value.substr(at, comma == std::string_view::npos ? value.npos : comma - at);
    // Rounded before the range test, so 255.4 passes as 255. The value "27,64" appends two bytes,
    // 27 and 64.
    double v = std::round(forms::Val(item));
    if (v < 0 || v > 255)
      return services::Fail(std::string(file) + ": " + std::string(key) + " " +
                            services::Trim(item) + " is not a byte value (0 to 255).");
    codes += static_cast<char>(static_cast<unsigned char>(v));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return {};
}

// The line is looked up in the list, not the reverse, so a layout line that merely contains a
// marker, such as ".Data x", stays ordinary text.
bool IsMarker(std::string_view line) {
  return !line.empty() && InWordList("~.Group .Data .Enddata .Endgroup .Endpage", line);
}

}  // namespace

// An entry without a blank gives an empty string, which makes the parser take it as a plain field.
std::string FirstWord(std::string_view entry) {
  size_t blank = entry.find(' ');
  return blank == std::string_view::npos ? std::string() : std::string(entry.substr(0, blank + 1));
}

bool InWordList(std::string_view list, std::string_view text) {
  size_t at = list.find(text);
  // The "~" fills position 0, so real words are found at 1 or later, while an empty text is found
  // at 0 and refused.
  return at != std::string_view::npos && at > 0;
}

services::Result<ReportDefinition> ParseReportDefinition(std::string_view text, std::string_view file) {
  ReportDefinition definition;
  const std::vector<std::string> lines = services::SplitLines(text);
  size_t i = 0;
  // Kept across lines: a line without a colon continues the last key, so criteria or field entries
  // can run over several lines.
  std::string key;
  bool typeSeen = false;
  for (; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find(".Enddef") != std::string::npos) {
      // The break skips the loop's own increment; without this step the .Enddef line would become
      // the first layout line.
      ++i;
      break;
    }
    size_t colon = line.find(':');
    std::string value;
    if (colon != std::string::npos) {
      // The key is neither trimmed nor changed in case, so "File:" must begin the line exactly so
      // to be known.
      key = line.substr(0, colon + 1);
      value = services::Trim(std::string_view(line).substr(colon + 1));
    } else {
      value = services::Trim(line);
      // A blank line carries nothing, whatever key it would continue.
      if (value.empty()) continue;
    }
    std::string k = key;
    if (k == "Type:") {
      // Only the first Type: line sets the destination. A later one, or a line continuing it,
      // falls through to otherLines; clearing the copy k leaves key as it was.
      if (typeSeen) k.clear();
      typeSeen = true;
    }
    if (k == "File:") {
      definition.dataFile = value;
    } else if (k == "Type:") {
      definition.destination = value;
    } else if (k == "Formname:") {
      definition.formName = value;
    } else if (k == "Format:") {
      definition.format = value;
    } else if (k == "Init:" || k == "Uninit:") {
      auto r = AppendCodes(k == "Init:" ? definition.initCodes : definition.uninitCodes, value, file, k);
      if (!r) return r.failure();
    } else if (k == "Pagesize:") {
      double v = std::round(forms::Val(value));
      // Anything that does not round to 1 to 32766 gives 0.
      definition.pageSize = v > 0 && v < 32767 ? static_cast<int>(v) : 0;
    } else if (k == "Criteria:") {
      // The blanks keep joined lines apart, so an "And" or "Or" at a line's start or end remains a
      // separate word.
      definition.criteria += " " + value + " ";
    } else if (k == "Fields:") {
      if (value.empty()) continue;  // "Fields:" alone heads the entries that follow
      const std::string first = FirstWord(value);
      if (!first.empty() && InWordList("~Total Average Today Now Page Number Form; Chain:", first)) {
        std::string rest = services::Trim(std::string_view(value).substr(first.size()));
        // "Total MILES 5" leaves "MILES 5" as the rest and "MILES" as the name.
        std::string name = rest.substr(0, rest.find(' '));
        if (first == "Total " || first == "Average ") {
          if (static_cast<int>(definition.fieldEntries.size()) >= kMaxFieldEntries)
            return LimitFailure(file, "field entries", kMaxFieldEntries);
          if (static_cast<int>(definition.totals.size()) >= kMaxTotals)
            return LimitFailure(file, "totals", kMaxTotals);
          // A total is a field entry too. It is added first so that the size gives its 1-based
          // number: after three entries, a total becomes entry 4.
          definition.fieldEntries.push_back(rest);
          definition.totals.push_back({static_cast<int>(definition.fieldEntries.size()),
                                 first == "Total " ? 0 : 1, name});
        } else if (first == "Today " || first == "Now " || first == "Page " || first == "Form; ") {
          if (static_cast<int>(definition.headerKinds.size()) >= kMaxHeaderFields)
            return LimitFailure(file, "header fields", kMaxHeaderFields);
          // The kind keeps its trailing blank. Each "Form; " also adds one form reference, so the
          // second "Form; " here belongs to the second reference.
          definition.headerKinds.push_back(first);
          if (first == "Form; ") {
            if (static_cast<int>(definition.formReferences.size()) >= kMaxFormReferences)
              return LimitFailure(file, "form references", kMaxFormReferences);
            definition.formReferences.push_back(name);
          }
        }
        // Any other word of the list ("Number ", or one inside it such as "day ") is ignored.
      } else {
        if (static_cast<int>(definition.fieldEntries.size()) >= kMaxFieldEntries)
          return LimitFailure(file, "field entries", kMaxFieldEntries);
        definition.fieldEntries.push_back(value);
      }
    } else if (k == "Misc:") {
      // Joined without a separator, unlike the criteria.
      definition.misc += value;
    } else if (k == "Chain:") {
      definition.chainTarget = value;
      // Set even when the target is empty, so the key's presence can be told from its value.
      definition.chain = true;
    } else {
      // Also takes non-blank lines that come before any key.
      if (static_cast<int>(definition.otherLines.size()) >= kMaxOtherLines)
        return LimitFailure(file, "lines under unknown keys", kMaxOtherLines);
      definition.otherLines.push_back(value);
    }
  }
  // Continues after .Enddef and keeps lines untrimmed, blank ones included, since they are part of
  // the layout. Without .Enddef no lines are left for it.
  for (; i < lines.size(); ++i) {
    if (static_cast<int>(definition.layoutLines.size()) >= kMaxLayoutLines)
      return LimitFailure(file, "layout lines", kMaxLayoutLines);
    definition.layoutLines.push_back(lines[i]);
  }
  return definition;
}

std::vector<std::string> MissingItems(const ReportDefinition& definition) {
  // Lines under unknown keys count as fields here, and only the first entry of each list is looked
  // at.
  const bool noFields = (definition.fieldEntries.empty() || definition.fieldEntries[0].empty()) &&
                        (definition.otherLines.empty() || definition.otherLines[0].empty());
  if (!(definition.dataFile.empty() || definition.destination.empty() || noFields)) return {};
  // A destination containing "Delete" may run without a data file or fields.
  if (definition.destination.find("Delete") != std::string::npos) return {};
  std::string missing = "Missing - ";
  if (definition.dataFile.empty()) missing += "Data File Name!  ";
  if (definition.destination.empty()) missing += "Report Type!  ";
  if (noFields) missing += "Report Fields!  ";
  return {"Incomplete or damaged report file.  ", missing};
}

LayoutSections SplitLayout(const std::vector<std::string>& in, std::string_view ownerName,
                           std::string_view eol) {
  std::vector<std::string> lines = in;
  std::string owner(ownerName.substr(0, 30));
  // Exactly 30 characters, cut or padded, so the text after the carets keeps its column.
  owner.resize(30, ' ');
  const std::string carets(30, '^');
  for (std::string& l : lines) {
    size_t at = l.find(carets);
    if (at != std::string::npos) l.replace(at, 30, owner);
  }
  LayoutSections s;
  size_t i = 0;
  // Stops at a marker without consuming it, so the test that follows can see which one it is. The
  // markers are expected in the order .Group, .Data, .Enddata; one out of turn leaves the later
  // sections empty.
  auto take = [&](std::string& section) {
    for (; i < lines.size() && !IsMarker(lines[i]); ++i) section += lines[i] + std::string(eol);
  };
  take(s.pageHeader);
  if (i < lines.size() && lines[i] == ".Group") {
    ++i;
    take(s.groupHeader);
  }
  if (i < lines.size() && lines[i] == ".Data") {
    ++i;
    take(s.data);
  }
  if (i < lines.size() && lines[i] == ".Enddata") {
    ++i;
    std::string pending, totals;
    for (; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (!IsMarker(l)) {
        pending += l + std::string(eol);
        // A slot character moves all pending lines to the totals, plain lines above it included.
        // For a rule line, a slot line and a closing line, the first two become totals and the
        // third stays pending as footer.
        if (pending.find(static_cast<char>(kSlotChar)) != std::string::npos) {
          totals += pending;
          pending.clear();
        }
      } else if (l == ".Endgroup") {
        // What was gathered so far belongs to the group; clearing both lets the lines after
        // .Endgroup form the report totals and page footer. Without .Endgroup everything goes to
        // those two.
        s.groupTotals = totals;
        s.groupFooter = pending;
        totals.clear();
        pending.clear();
      }
    }
    s.reportTotals = totals;
    s.pageFooter = pending;
  }
  return s;
}

}  // namespace report
