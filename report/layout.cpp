#include "report/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <unordered_map>

#include "records/record_file.h"
#include "forms/forms.h"
#include "report/record_reader.h"
#include "services/calendar.h"

namespace report {

namespace {

constexpr char kSlot = static_cast<char>(kSlotChar);

bool Has(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }

std::string Fit(std::string s, int width) {
  s.resize(std::max(0, width), ' ');
  return s;
}

std::string RightFit(const std::string& s, int width) {
  if (static_cast<int>(s.size()) >= width) return s.substr(0, width);
  return std::string(width - s.size(), ' ') + s;
}

// The text with its slots filled in order; a slot without a value stays as it is.
std::string FillSlots(std::string_view text,
                      const std::function<std::optional<std::string>(int, int)>& value) {
  std::string out;
  int index = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != kSlot) {
      out += text[i++];
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] == kSlot) ++j;
    const int width = static_cast<int>(j - i);
    auto v = value(index++, width);
    if (v) out += Fit(*v, width);
    else out.append(text.substr(i, width));
    i = j;
  }
  return out;
}

enum class Context { kData, kGroup };

struct Printer {
  const ReportDefinition& definition;
  const LayoutSections& s;
  const DataForm& form;
  RelatedForms& related;
  const ReportPlan& plan;
  const HeaderValues& header;
  ReportOutput& out;
  std::vector<double> sums, groupStart;
  int groupStartCount = 0;
  int printed = 0;
  int page = 1;
  int lines = 0;
  bool stopped = false;
  std::vector<uint8_t> relatedBuffer;
  std::vector<std::unordered_map<std::string, int>> byValue;

  void Emit(std::string_view text) {
    if (!stopped && !text.empty() && !out.Write(text)) stopped = true;
  }

  // Record r of look-up form k, or an empty span.
  std::span<const uint8_t> RelatedRecord(int k, int r) {
    if (k < 0 || k >= static_cast<int>(related.files.size()) || r <= 0 || !related.files[k] ||
        !related.files[k]->IsOpen() || r > related.files[k]->Count())
      return {};
    relatedBuffer.assign(related.forms[k].recordLength, 0);
    if (!related.files[k]->Read(r, relatedBuffer)) return {};
    return relatedBuffer;
  }

  // The look-up record of a type 11 field: the first whose matched field equals the value.
  int FindByValue(const FieldDef& link, std::span<const uint8_t> record) {
    const int k = link.lookForm;
    if (k < 0 || k >= static_cast<int>(related.files.size()) || !related.files[k]) return 0;
    if (byValue.size() < related.files.size()) byValue.resize(related.files.size());
    const DataForm& rf = related.forms[k];
    if (link.lookField < 1 || link.lookField > rf.Count()) return 0;
    const FieldDef& g = rf.fields[link.lookField];
    std::string_view own = FieldBytes(link, record);
    const size_t n = std::min<size_t>(own.size(), g.width);
    std::string key(own.substr(0, n));
    auto it = byValue[k].find(key);
    if (it != byValue[k].end()) return it->second;
    int found = 0;
    const long count = related.files[k]->Count();
    std::vector<uint8_t> buf(rf.recordLength);
    for (long r = 1; r <= count && !found; ++r) {
      if (!related.files[k]->Read(r, buf)) break;
      if (FieldBytes(g, buf).substr(0, n) == key) found = static_cast<int>(r);
    }
    byValue[k][key] = found;
    return found;
  }

  // The printed text of a field (and its number for the totals).
  std::string Value(const FieldDef& fd, std::span<const uint8_t> record, int width,
                    Context ctx, std::string_view tail, double* number, int depth = 0) {
    const int t = fd.displayType;
    if (fd.type == forms::ft::kChoice) {
      if (depth > 0) return Fit("", width);
      std::span<const uint8_t> rec = RelatedRecord(fd.lookForm, FieldInt(fd, record));
      if (rec.empty() || fd.lookField < 1 || fd.lookField > related.forms[fd.lookForm].Count())
        return Fit("", width);
      return Value(related.forms[fd.lookForm].fields[fd.lookField], rec, width, ctx, {}, number,
                   depth + 1);
    }
    if (fd.type == forms::ft::kLookDisplay) return Fit("", width);
    switch (t) {
      case 1: case 2: case 14: case 16: {
        std::string text(FieldBytes(fd, record));
        if (tail.empty()) {
          if (number) *number = forms::Val(text);
          return Fit(text, width);
        }
        double v = ApplyTail(forms::Val(text), tail, form, record);
        if (number) *number = v;
        return Fit(NumberText(v), width);
      }
      case 3: case 4: case 5: case 10: {
        double v = FieldNumber(fd, record);
        if (!tail.empty()) v = ApplyTail(v, tail, form, record);
        if (number) *number = v;
        std::string p = FormatNumber(v, width, fd.decimals, t);
        return p.empty() ? std::string(width, '%') : RightFit(p, width);
      }
      case 6: {
        int serial = FieldInt(fd, record);
        if (serial <= forms::kNoDate)
          return Fit(ctx == Context::kData ? "  -  -19  " : "    19  ", width);
        return Fit(services::SerialToDate(static_cast<services::DaySerial>(serial)), width);
      }
      case 7: {
        std::string d = Fit(std::string(FieldBytes(fd, record)), 10);
        return Fit("(" + d.substr(0, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6, 4), width);
      }
      case 8: {
        std::string d = Fit(std::string(FieldBytes(fd, record)), 9);
        return Fit(d.substr(0, 3) + "-" + d.substr(3, 2) + "-" + d.substr(5, 4), width);
      }
      case 9: {
        std::string d(FieldBytes(fd, record));
        std::string trimmed = d.substr(0, d.find_last_not_of(' ') + 1);
        if (trimmed.size() > 5 && width >= 10) d = d.substr(0, 5) + "-" + Fit(d.substr(5), 4);
        return Fit(d, width);
      }
      default:
        return Fit("", width);
    }
  }

  std::string RelatedValue(const Column& c, std::span<const uint8_t> record, int width,
                           double* number) {
    const std::string& r = c.related;
    const int link = form.Find(r.substr(0, r.find(' ')));
    size_t at = r.find("Field");
    if (link == 0 || at == std::string::npos) return Fit("", width);
    const int n = static_cast<int>(forms::Val(std::string_view(r).substr(at + 5)));
    const FieldDef& lf = form.fields[link];
    if (lf.lookForm < 0) return Fit("", width);
    int rec = lf.type == forms::ft::kLookValue ? FindByValue(lf, record) : FieldInt(lf, record);
    std::span<const uint8_t> rr = RelatedRecord(lf.lookForm, rec);
    const DataForm& rf = related.forms[lf.lookForm];
    if (rr.empty() || n < 1 || n > rf.Count()) return Fit("", width);
    return Value(rf.fields[n], rr, width, Context::kData, {}, number, 1);
  }

  void PageHeader() {
    size_t formRef = 0;
    Emit(FillSlots(s.pageHeader, [&](int i, int w) -> std::optional<std::string> {
      if (i >= static_cast<int>(definition.headerKinds.size())) return std::nullopt;
      const std::string& k = definition.headerKinds[i];
      std::string v;
      if (k == "Today ") v = header.today;
      else if (k == "Now ") v = header.now;
      else if (k == "Page ") v = " " + std::to_string(page);
      else if (formRef < header.formValues.size()) v = header.formValues[formRef++];
      return v.substr(0, w);
    }));
    ++page;
  }

  // A page ends with its page footer, then the form feed.
  void Eject() {
    Emit(s.pageFooter);
    Emit("\f");
    lines = 0;
  }

  void GroupHeader(std::span<const uint8_t> record) {
    Emit(FillSlots(s.groupHeader, [&](int i, int w) -> std::optional<std::string> {
      if (i >= static_cast<int>(plan.groupFields.size())) return std::nullopt;
      return Value(form.fields[plan.groupFields[i]], record, w, Context::kGroup, {}, nullptr);
    }));
  }

  void DataLine(std::span<const uint8_t> record) {
    Emit(FillSlots(s.data, [&](int i, int w) -> std::optional<std::string> {
      if (i >= static_cast<int>(plan.columns.size())) return std::nullopt;
      const Column& c = plan.columns[i];
      double number = 0;
      std::string text = c.field == 0
                             ? RelatedValue(c, record, w, &number)
                             : Value(form.fields[c.field], record, w, Context::kData, c.tail, &number);
      for (size_t t = 0; t < definition.totals.size(); ++t)
        if (definition.totals[t].entry == c.entry) sums[t] += number;
      return text;
    }));
  }

  // A totals text: each slot gets its total entry's value, widened to the left while the
  // value does not fit (never past the start of its line or an earlier slot).
  std::string Totals(std::string_view text, bool group) {
    std::string o;
    size_t keep = 0;  // o may not be cut back before here
    int index = 0;
    const int count = group ? printed - groupStartCount : printed;
    for (size_t i = 0; i < text.size();) {
      if (text[i] != kSlot) {
        o += text[i];
        if (text[i] == '\r' || text[i] == '\n') keep = o.size();
        ++i;
        continue;
      }
      size_t j = i;
      while (j < text.size() && text[j] == kSlot) ++j;
      int width = static_cast<int>(j - i);
      const int t = index++;
      i = j;
      if (t >= static_cast<int>(definition.totals.size())) {
        o.append(width, kSlot);
        keep = o.size();
        continue;
      }
      const TotalEntry& te = definition.totals[t];
      double v = sums[t] - (group ? groupStart[t] : 0);
      if (te.kind == 1) v = count > 0 ? v / count : 0;
      const int f = form.Find(te.field);
      const int decimals = f ? form.fields[f].decimals : 0;
      const int type = f ? form.fields[f].displayType : 5;
      std::string p = FormatNumber(v, width, decimals, type);
      while (p.empty() && o.size() > keep) {
        o.pop_back();
        ++width;
        p = FormatNumber(v, width, decimals, type);
      }
      o += p.empty() ? std::string(width, '%') : RightFit(p, width);
      keep = o.size();
    }
    return o;
  }
};

}  // namespace

services::Result<ReportPlan> InterpretFields(const ReportDefinition& definition, const DataForm& form) {
  ReportPlan plan;
  int keys = 0;
  bool grouped = false;
  auto setKey = [&](int f, bool descending) {
    SortKey& k = plan.key1.field == 0 ? plan.key1 : plan.key2;
    k.field = f;
    k.descending = descending;
    ++keys;
  };
  for (size_t e = 0; e < definition.fieldEntries.size(); ++e) {
    const std::string& entry = definition.fieldEntries[e];
    const std::string name = entry.substr(0, entry.find(' '));
    if (keys < 2 && ((Has(entry, "Grouped") && !grouped) || Has(entry, "Sorted"))) {
      if (Has(entry, "Grouped")) grouped = true;
      setKey(form.Find(name), false);
    }
    if (keys < 2 && Has(entry, "Reverse")) setKey(form.Find(name), true);
    Column c;
    c.entry = static_cast<int>(e) + 1;
    if (name == "Related") {
      c.related = entry.size() > 8 ? entry.substr(8) : std::string();
      plan.columns.push_back(c);
      continue;
    }
    const int f = form.Find(name);
    if (f == 0) return services::Fail("Bad Field Name!  -->" + name);
    if (Has(entry, "Grouped")) {
      if (static_cast<int>(plan.groupFields.size()) >= kMaxGroups)
        return services::Fail("Too many group fields: a report groups on at most " +
                              std::to_string(kMaxGroups) + " fields.");
      plan.groupFields.push_back(f);
      if (Has(entry, "Page")) plan.pagePerGroup = true;
      continue;
    }
    c.field = f;
    for (char op : std::string_view("+-*/")) {
      size_t at = entry.find(op);
      if (at != std::string::npos) c.tail = entry.substr(at);
    }
    plan.columns.push_back(c);
  }
  return plan;
}

services::Result<void> LinkRelatedForms(DataForm& form, RelatedForms& related) {
  for (int f = 1; f <= form.Count(); ++f) {
    FieldDef& fd = form.fields[f];
    if (fd.type < forms::ft::kLookValue || fd.type > forms::ft::kChoice || fd.lookName.empty())
      continue;
    int k = -1;
    for (size_t i = 0; i < related.forms.size(); ++i)
      if (BaseName(related.forms[i].base) == fd.lookName) k = static_cast<int>(i);
    if (k < 0) {
      if (related.forms.size() >= 5 || !forms::SafeBaseName(fd.lookName)) continue;
      const std::string dir = form.base.substr(0, form.base.size() - BaseName(form.base).size());
      auto loaded = LoadDataForm(dir + fd.lookName);
      if (!loaded) return loaded.failure();
      related.forms.push_back(std::move(*loaded));
      k = static_cast<int>(related.forms.size()) - 1;
    }
    fd.lookForm = k;
    const DataForm& rf = related.forms[k];
    if ((fd.type == forms::ft::kLookValue || fd.type == forms::ft::kLookDisplay) &&
        fd.lookField >= 1 && fd.lookField <= rf.Count())
      fd.displayType = rf.fields[fd.lookField].type;
  }
  return {};
}

services::Result<void> OpenRelatedFiles(RelatedForms& related) {
  related.files.clear();
  for (const DataForm& rf : related.forms) {
    // A look-up file that was never made has no records: its fields print blank.
    const std::string name = rf.base + ".DAT";
    if (!services::FileExists(name)) {
      related.files.push_back(nullptr);
      continue;
    }
    auto file = std::make_unique<records::RecordFile>();
    if (!file->Open(services::ResolveDosName(name), rf.recordLength, true))
      return services::Fail(name + " cannot be opened.");
    related.files.push_back(std::move(file));
  }
  return {};
}

std::string NumberText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  std::string s = buf;
  return v >= 0 ? " " + s : s;
}

// The report's picture is the form screen's: the same room for digits, separators and signs.
std::string FormatNumber(double v, int w, int d, int type) {
  if (!std::isfinite(v) || w <= 0) return {};
  return forms::NumberPicture(v, w, d, type);
}

double ApplyTail(double value, std::string_view tail, const DataForm& form,
                 std::span<const uint8_t> record) {
  size_t pos = 0;
  while (pos < tail.size()) {
    const char op = tail[pos];
    if (op != '+' && op != '-' && op != '*' && op != '/') break;
    std::string_view rest = tail.substr(pos + 1);
    double operand = forms::Val(rest);
    if (operand == 0) {
      size_t a = rest.find_first_not_of(' ');
      std::string_view word = a == std::string_view::npos ? std::string_view() : rest.substr(a);
      word = word.substr(0, word.find(' '));
      if (word == "en") break;
      const int f = form.Find(word);
      operand = f ? FieldNumber(form.fields[f], record) : 0;
    }
    switch (op) {
      case '+': value += operand; break;
      case '-': value -= operand; break;
      case '*': value *= operand; break;
      default: value = operand == 0 ? 0 : value / operand; break;
    }
    size_t blank = tail.find(' ', pos + 2);
    if (blank == std::string_view::npos) break;
    pos = tail.find_first_not_of(' ', blank);
    if (pos == std::string_view::npos) break;
  }
  return value;
}

int LineCount(std::string_view section) {
  return static_cast<int>(std::count(section.begin(), section.end(), '\r'));
}

int BodyLines(int pageSize, const LayoutSections& s) {
  if (pageSize == 0) return 32767;
  int body = pageSize - LineCount(s.pageHeader) - LineCount(s.pageFooter);
  const int dl = LineCount(s.data);
  if (dl > 0) body = body / dl * dl - 1;
  return body;
}

services::Result<PrintEnd> PrintReport(const ReportDefinition& definition, const LayoutSections& sections,
                                       const DataForm& form, RelatedForms& related,
                                       const ReportPlan& plan, const HeaderValues& header,
                                       const std::vector<int>& matches, ReportOutput& out) {
  Printer p{definition, sections, form, related, plan, header, out, {}, {}, 0, 0, 1, 0, false, {}, {}};
  p.sums.assign(definition.totals.size(), 0);
  p.groupStart.assign(definition.totals.size(), 0);
  const int gh = LineCount(sections.groupHeader), dl = LineCount(sections.data),
            gt = LineCount(sections.groupTotals), gf = LineCount(sections.groupFooter),
            rt = LineCount(sections.reportTotals), pf = LineCount(sections.pageFooter);
  const int body = BodyLines(definition.pageSize, sections);
  const bool grouped = !plan.groupFields.empty();
  const bool totals = !definition.totals.empty();

  const std::string name = form.base + ".DAT";
  records::RecordFile file;
  if (!matches.empty() &&
      (!services::FileExists(name) ||
       !file.Open(services::ResolveDosName(name), form.recordLength, true)))
    return services::Fail(NotFoundMessage(name));

  p.PageHeader();
  p.lines = 0;
  std::string lastGroup;
  std::vector<uint8_t> record(form.recordLength), previous;
  std::optional<RecordReader> reader;
  if (file.IsOpen()) reader.emplace(file, 32);
  const int count = static_cast<int>(matches.size());
  for (int i = 0; i < count && !p.stopped; ++i) {
    if (!out.BeforeRecord(i + 1, count)) return PrintEnd::kStopped;
    p.lines += dl;
    previous.swap(record);
    std::span<const uint8_t> got = reader->Get(matches[i]);
    if (got.empty()) return services::Fail(name + " cannot be read.");
    record.assign(got.begin(), got.end());
    if (grouped) {
      std::string value(FieldBytes(form.fields[plan.groupFields[0]], record));
      if (i == 0 || value != lastGroup) {
        lastGroup = value;
        if (i > 0) {
          if (p.lines + 5 >= body - gt - gf) {
            p.Eject();
            p.PageHeader();
            p.GroupHeader(previous);
            p.lines += gh;
          }
          if (totals) {
            p.Emit(p.Totals(sections.groupTotals, true));
            p.lines += gt;
            p.groupStart = p.sums;
            p.groupStartCount = p.printed;
          }
          p.Emit(sections.groupFooter);
          p.lines += gf;
        }
        if (p.lines + 5 >= body - gh - dl - gt - gf || plan.pagePerGroup) {
          p.Eject();
          p.PageHeader();
        }
        p.GroupHeader(record);
        p.lines += gh;
      }
    }
    p.DataLine(record);
    ++p.printed;
    if (p.lines + 5 > body) {
      p.Eject();
      p.PageHeader();
      if (grouped) {
        p.GroupHeader(record);
        p.lines += gh;
      }
    }
  }
  if (p.stopped) return PrintEnd::kStopped;
  // The last group's part, when there was a group at all.
  if (grouped && count > 0) {
    if (totals) {
      if (definition.pageSize != 0 && p.lines + 5 > definition.pageSize - gt - gf - rt - pf) {
        p.Eject();
        p.PageHeader();
      }
      p.Emit(p.Totals(sections.groupTotals, true));
      p.lines += gt;
    }
    p.Emit(sections.groupFooter);
    p.lines += gf;
  }
  if (!sections.reportTotals.empty()) {
    if (definition.pageSize != 0 && p.lines + 5 > definition.pageSize - rt - pf) {
      p.Eject();
      p.PageHeader();
    }
    p.Emit(p.Totals(sections.reportTotals, false));
  }
  p.Eject();
  return p.stopped ? PrintEnd::kStopped : PrintEnd::kDone;
}

}  // namespace report
