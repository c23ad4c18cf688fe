#include "report/layout.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "forms/forms.h"
#include "records/codec.h"
#include "report/run.h"
#include "services/calendar.h"

namespace report {

namespace {
// More fields than any form holds.
constexpr double kMaxRelatedField = 32767;
}  // namespace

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

// The text with its slots filled in order; a slot without a value stays as it is. value
// (slot index, width) gives an optional text, cut or blank-padded to the width.
template <typename Value>
std::string FillSlots(std::string_view text, const Value& value) {
  std::string out;
  out.reserve(text.size());
  int index = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != kSlot) {
      size_t j = text.find(kSlot, i);
      if (j == std::string_view::npos) j = text.size();
      out.append(text.substr(i, j - i));
      i = j;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] == kSlot) ++j;
    const int width = static_cast<int>(j - i);
    const std::optional<std::string> v = value(index++, width);
    if (v) {
      out.append(*v, 0, std::min<size_t>(v->size(), width));
      if (static_cast<int>(v->size()) < width) out.append(width - v->size(), ' ');
    } else {
      out.append(text.substr(i, width));
    }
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

  void Emit(std::string_view text) {
    if (!stopped && !text.empty() && !out.Write(text)) stopped = true;
  }

  // Record r of look-up form k, or an empty span.
  std::span<const uint8_t> RelatedRecord(int k, int r) const { return related.Record(k, r); }

  // The printed text of a field (and its number for the totals).
  std::string Value(const FieldDef& fd, std::span<const uint8_t> record, int width,
                    Context ctx, const Tail* tail, double* number, int depth = 0) {
    const int t = fd.displayType;
    if (fd.type == forms::ft::kChoice) {
      if (depth > 0) return Fit("", width);
      std::span<const uint8_t> rec = RelatedRecord(fd.lookForm, FieldInt(fd, record));
      if (rec.empty() || fd.lookField < 1 || fd.lookField > related.forms[fd.lookForm].Count())
        return Fit("", width);
      return Value(related.forms[fd.lookForm].fields[fd.lookField], rec, width, ctx, nullptr, number,
                   depth + 1);
    }
    if (fd.type == forms::ft::kLookDisplay) return Fit("", width);
    switch (t) {
      case 1: case 2: case 14: case 16: {
        std::string text(FieldBytes(fd, record));
        if (!tail || !tail->present) {
          if (number) *number = forms::Val(text);
          return Fit(text, width);
        }
        double v = ApplyTail(forms::Val(text), *tail, form, record);
        if (number) *number = v;
        return Fit(NumberText(v), width);
      }
      case 3: case 4: case 5: case 10: {
        double v = FieldNumber(fd, record);
        if (tail && tail->present) v = ApplyTail(v, *tail, form, record);
        if (number) *number = v;
        std::string p = FormatNumber(v, width, fd.decimals, t);
        return p.empty() ? std::string(width, '%') : RightFit(p, width);
      }
      case 6: {
        int serial = FieldInt(fd, record);
        if (serial <= records::kNoDate)
          // No date: its separators in a data line, nothing in a group's header (a "19"
          // would read as a year).
          return Fit(ctx == Context::kData ? "  -  -    " : "", width);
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
    if (c.link == 0) return Fit("", width);
    const int n = c.linked;
    const FieldDef& lf = form.fields[c.link];
    if (lf.lookForm < 0) return Fit("", width);
    int rec = lf.type == forms::ft::kLookValue ? related.FindByValue(lf, record) : FieldInt(lf, record);
    std::span<const uint8_t> rr = RelatedRecord(lf.lookForm, rec);
    const DataForm& rf = related.forms[lf.lookForm];
    if (rr.empty() || n < 1 || n > rf.Count()) return Fit("", width);
    return Value(rf.fields[n], rr, width, Context::kData, nullptr, number, 1);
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
      return Value(form.fields[plan.groupFields[i]], record, w, Context::kGroup, nullptr, nullptr);
    }));
  }

  void DataLine(std::span<const uint8_t> record) {
    Emit(FillSlots(s.data, [&](int i, int w) -> std::optional<std::string> {
      if (i >= static_cast<int>(plan.columns.size())) return std::nullopt;
      const Column& c = plan.columns[i];
      double number = 0;
      std::string text = c.field == 0
                             ? RelatedValue(c, record, w, &number)
                             : Value(form.fields[c.field], record, w, Context::kData, &c.steps, &number);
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
      // "RBIKE Field 2": the link field and the look-up form's field, read once.
      const size_t at = c.related.find("Field");
      c.link = form.Find(c.related.substr(0, c.related.find(' ')));
      if (at == std::string::npos) c.link = 0;
      else {
        // A number past any field (3e58) names none, as 0 does; no int could hold it.
        const double n = forms::Val(std::string_view(c.related).substr(at + 5));
        c.linked = n >= 1 && n <= kMaxRelatedField ? static_cast<int>(n) : 0;
      }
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
    if (!c.tail.empty()) c.steps = CompileTail(c.tail, form);
    plan.columns.push_back(c);
  }
  return plan;
}

std::string NumberText(double v) {
  // Seven significant digits, the shortest form, as a computed text column always was.
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7).ptr;
  std::string s(buf, end);
  return v >= 0 ? " " + s : s;
}

// The report's picture is the form screen's: the same room for digits, separators and signs.
std::string FormatNumber(double v, int w, int d, int type) {
  if (!std::isfinite(v) || w <= 0) return {};
  return forms::NumberPicture(v, w, d, type);
}

Tail CompileTail(std::string_view tail, const DataForm& form) {
  Tail t;
  t.present = !tail.empty();
  size_t pos = 0;
  while (pos < tail.size()) {
    const char op = tail[pos];
    if (op != '+' && op != '-' && op != '*' && op != '/') break;
    TailStep step;
    step.op = op;
    std::string_view rest = tail.substr(pos + 1);
    step.constant = forms::Val(rest);
    if (step.constant == 0) {
      size_t a = rest.find_first_not_of(' ');
      std::string_view word = a == std::string_view::npos ? std::string_view() : rest.substr(a);
      word = word.substr(0, word.find(' '));
      if (word == "en") break;
      step.field = form.Find(word);
    }
    t.steps.push_back(step);
    size_t blank = tail.find(' ', pos + 2);
    if (blank == std::string_view::npos) break;
    pos = tail.find_first_not_of(' ', blank);
    if (pos == std::string_view::npos) break;
  }
  return t;
}

double ApplyTail(double value, const Tail& tail, const DataForm& form, std::span<const uint8_t> record) {
  for (const TailStep& step : tail.steps) {
    const double operand = step.field ? FieldNumber(form.fields[step.field], record) : step.constant;
    switch (step.op) {
      case '+': value += operand; break;
      case '-': value -= operand; break;
      case '*': value *= operand; break;
      default: value = operand == 0 ? 0 : value / operand; break;
    }
  }
  return value;
}

double ApplyTail(double value, std::string_view tail, const DataForm& form,
                 std::span<const uint8_t> record) {
  return ApplyTail(value, CompileTail(tail, form), form, record);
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

namespace {

// The line counts of the sections and of a page's body.
struct PageArithmetic {
  int gh, dl, gt, gf, rt, pf, body;
  PageArithmetic(const ReportDefinition& d, const LayoutSections& s)
      : gh(LineCount(s.groupHeader)), dl(LineCount(s.data)), gt(LineCount(s.groupTotals)),
        gf(LineCount(s.groupFooter)), rt(LineCount(s.reportTotals)), pf(LineCount(s.pageFooter)),
        body(BodyLines(d.pageSize, s)) {}
};

// A record that starts a new group: the previous group's totals and footer, then the new
// group's header (on a new page when the page is nearly full or each group has its own).
void NewGroup(Printer& p, const PageArithmetic& a, bool first, std::span<const uint8_t> previous,
              std::span<const uint8_t> record) {
  if (!first) {
    if (p.lines + 5 >= a.body - a.gt - a.gf) {
      p.Eject();
      p.PageHeader();
      p.GroupHeader(previous);
      p.lines += a.gh;
    }
    if (!p.definition.totals.empty()) {
      p.Emit(p.Totals(p.s.groupTotals, true));
      p.lines += a.gt;
      p.groupStart = p.sums;
      p.groupStartCount = p.printed;
    }
    p.Emit(p.s.groupFooter);
    p.lines += a.gf;
  }
  if (p.lines + 5 >= a.body - a.gh - a.dl - a.gt - a.gf || p.plan.pagePerGroup) {
    p.Eject();
    p.PageHeader();
  }
  p.GroupHeader(record);
  p.lines += a.gh;
}

// After the last record: the last group's totals and footer, the report totals, the eject.
void EndReport(Printer& p, const PageArithmetic& a, bool anyGroup) {
  const int pageSize = p.definition.pageSize;
  if (anyGroup) {
    if (!p.definition.totals.empty()) {
      if (pageSize != 0 && p.lines + 5 > pageSize - a.gt - a.gf - a.rt - a.pf) {
        p.Eject();
        p.PageHeader();
      }
      p.Emit(p.Totals(p.s.groupTotals, true));
      p.lines += a.gt;
    }
    p.Emit(p.s.groupFooter);
    p.lines += a.gf;
  }
  if (!p.s.reportTotals.empty()) {
    if (pageSize != 0 && p.lines + 5 > pageSize - a.rt - a.pf) {
      p.Eject();
      p.PageHeader();
    }
    p.Emit(p.Totals(p.s.reportTotals, false));
  }
  p.Eject();
}

}  // namespace

services::Result<PrintEnd> PrintReport(ReportRun& run, ReportOutput& out) {
  const ReportDefinition& definition = run.definition;
  const ReportPlan& plan = run.plan;
  Printer p{definition, run.sections, run.form, run.related, plan, run.header, out, {}, {}, 0, 0, 1, 0, false};
  p.sums.assign(definition.totals.size(), 0);
  p.groupStart.assign(definition.totals.size(), 0);
  const PageArithmetic a(definition, run.sections);
  const bool grouped = !plan.groupFields.empty();
  p.PageHeader();
  p.lines = 0;
  std::string_view lastGroup;
  std::span<const uint8_t> record, previous;
  const int count = static_cast<int>(run.matches.size());
  for (int i = 0; i < count && !p.stopped; ++i) {
    if (!out.BeforeRecord(i + 1, count)) return PrintEnd::kStopped;
    p.lines += a.dl;
    previous = record;
    record = run.data.Record(run.matches[i]).Bytes();
    // In sorted order the next records lie anywhere in the file: fetched ahead into the cache.
    if (i + 8 < count) {
      const std::span<const uint8_t> ahead = run.data.Record(run.matches[i + 8]).Bytes();
      for (size_t at = 0; at < ahead.size(); at += 64) __builtin_prefetch(ahead.data() + at);
    }
    if (record.empty()) return services::Fail(run.form.base + ".DAT cannot be read.");
    if (grouped) {
      const std::string_view value = FieldBytes(run.form.fields[plan.groupFields[0]], record);
      if (i == 0 || value != lastGroup) {
        lastGroup = value;
        NewGroup(p, a, i == 0, previous, record);
      }
    }
    p.DataLine(record);
    ++p.printed;
    if (p.lines + 5 > a.body) {
      p.Eject();
      p.PageHeader();
      if (grouped) {
        p.GroupHeader(record);
        p.lines += a.gh;
      }
    }
  }
  if (p.stopped) return PrintEnd::kStopped;
  EndReport(p, a, grouped && count > 0);
  return p.stopped ? PrintEnd::kStopped : PrintEnd::kDone;
}

}  // namespace report
