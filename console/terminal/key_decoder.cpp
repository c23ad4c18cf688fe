#include "console/terminal/key_decoder.h"

#include <charconv>
#include <vector>

#include "console/cp437.h"

namespace console {
namespace {

constexpr char kEscByte = '\x1b';
// A sequence longer than this is not a key: it is dropped rather than buffered for ever.
constexpr size_t kLongestSequence = 32;

// Extended keys beyond the ones the programs test, with their PC keyboard scan codes.
constexpr int kF11 = 133, kF12 = 134;
constexpr int kCtrlF1 = 94, kAltF1 = 104;
constexpr int kCtrlPgUp = 132, kCtrlPgDn = 118, kCtrlUp = 141, kCtrlDown = 145;

// Modifier bits of an xterm-style modifier parameter (value - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

KeyEvent Ext(int scan) { return KeyEvent::Extended(scan); }

// Parameters "a;b;c" as numbers; an empty field is 0.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> out;
  size_t start = 0;
  for (;;) {
    size_t semi = params.find(';', start);
    std::string_view field = params.substr(start, semi == params.npos ? params.npos : semi - start);
    int v = 0;
    std::from_chars(field.data(), field.data() + field.size(), v);
    out.push_back(v);
    if (semi == params.npos) break;
    start = semi + 1;
  }
  return out;
}

int ModifierBits(int mod) { return mod > 1 ? mod - 1 : 0; }

// F1-F10 (n = 1..10) with modifiers.
KeyEvent Function(int n, int bits) {
  if (bits & kAlt) return Ext(kAltF1 + n - 1);
  if (bits & kCtrl) return Ext(kCtrlF1 + n - 1);
  if (bits & kShift) return Ext(scan::kShiftF1 + n - 1);
  return Ext(scan::kF1 + n - 1);
}

// A cursor or editing key; Ctrl picks the Ctrl variant, other modifiers are ignored.
KeyEvent Cursor(int plain, int bits) {
  if (bits & kCtrl) {
    switch (plain) {
      case scan::kLeft: return Ext(scan::kCtrlLeft);
      case scan::kRight: return Ext(scan::kCtrlRight);
      case scan::kHome: return Ext(scan::kCtrlHome);
      case scan::kEnd: return Ext(scan::kCtrlEnd);
      case scan::kUp: return Ext(kCtrlUp);
      case scan::kDown: return Ext(kCtrlDown);
      case scan::kPgUp: return Ext(kCtrlPgUp);
      case scan::kPgDn: return Ext(kCtrlPgDn);
      default: break;
    }
  }
  return Ext(plain);
}

// The cursor key of a final letter shared by CSI and SS3 forms, or 0.
int CursorLetter(char final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    default: return 0;
  }
}

// Bytes of one UTF-8 character from its lead byte, 0 when it cannot lead.
int Utf8Length(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

ShiftFunctionStyle KeyDecoder::StyleForF13(std::string_view kf13) {
  return kf13 == "\x1b[25~" ? ShiftFunctionStyle::kPlusTen : ShiftFunctionStyle::kModifier;
}

void KeyDecoder::AddSequence(std::string sequence, KeyEvent key) {
  if (sequence.size() >= 2 && sequence[0] == kEscByte) extra_[std::move(sequence)] = key;
}

void KeyDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  while (!pending_.empty() && DecodeOne(false)) {
  }
}

KeyEvent KeyDecoder::Next() {
  if (ready_.empty()) return KeyEvent::None();
  KeyEvent k = ready_.front();
  ready_.pop_front();
  return k;
}

void KeyDecoder::Expire() {
  while (!pending_.empty()) DecodeOne(true);
}

bool KeyDecoder::DecodeOne(bool final) {
  const auto b = static_cast<unsigned char>(pending_[0]);
  if (b != kEscByte) {
    if (b < 0x80) {
      pending_.erase(0, 1);
      switch (b) {
        case '\r': case '\n': Emit(KeyEvent::Char(ch::kEnter)); break;
        case 0x7F: case '\b': Emit(KeyEvent::Char(ch::kBackspace)); break;
        case 0: break;  // Ctrl-Space: no key of its own
        default: Emit(KeyEvent::Char(b)); break;
      }
      return true;
    }
    int len = Utf8Length(b);
    if (len == 0) { pending_.erase(0, 1); return true; }
    char32_t cp = b & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
      if (i >= static_cast<int>(pending_.size())) {
        if (!final) return false;
        pending_.clear();
        return true;
      }
      auto c = static_cast<unsigned char>(pending_[i]);
      if ((c & 0xC0) != 0x80) { pending_.erase(0, i); return true; }
      cp = (cp << 6) | (c & 0x3F);
    }
    pending_.erase(0, len);
    // Characters the code page lacks, and those that would read as control keys, are dropped.
    uint8_t byte = UnicodeToCp437(cp);
    if ((byte != '?' || cp == U'?') && byte >= 0x80) Emit(KeyEvent::Char(byte));
    return true;
  }

  if (pending_.size() == 1) {
    if (!final) return false;
    pending_.clear();
    Emit(KeyEvent::Char(ch::kEsc));
    return true;
  }
  const char second = pending_[1];
  // A mouse report in the old form: ESC [ M and three bytes (button, column, row, each + 32).
  if (second == '[' && pending_.size() >= 3 && pending_[2] == 'M') {
    if (pending_.size() < 6) {
      if (!final) return false;
      pending_.clear();
      return true;
    }
    const auto at = [&](size_t i) { return static_cast<unsigned char>(pending_[i]) - 32; };
    Emit(FromMouse(at(3), at(4), at(5), true));
    pending_.erase(0, 6);
    return true;
  }
  if (second == '[' || second == 'O') {
    size_t i = 2;
    bool linuxF = false;
    if (second == '[' && pending_.size() > 2 && pending_[2] == '[') {
      linuxF = true;  // the Linux console's F1-F5: ESC [ [ A .. E
      i = 3;
    } else {
      while (i < pending_.size() && pending_[i] >= 0x30 && pending_[i] <= 0x3F) ++i;
      while (second == '[' && i < pending_.size() && pending_[i] >= 0x20 && pending_[i] <= 0x2F &&
             pending_[i] != '$')
        ++i;
    }
    if (i >= pending_.size()) {
      if (!final && pending_.size() <= kLongestSequence) return false;
      if (pending_.size() == 2 && second == 'O') Emit(Ext(AltScanCode('O')));
      pending_.clear();
      return true;
    }
    const char last = pending_[i];
    const bool isFinal = (last >= 0x40 && last <= 0x7E) || (second == '[' && last == '$');
    if (!isFinal) {  // broken sequence: drop what came so far, decode the rest on its own
      pending_.erase(0, i);
      return true;
    }
    std::string seq = pending_.substr(0, i + 1);
    pending_.erase(0, i + 1);
    if (auto it = extra_.find(seq); it != extra_.end()) {
      Emit(it->second);
    } else if (linuxF) {
      if (last >= 'A' && last <= 'E') Emit(Ext(scan::kF1 + (last - 'A')));
    } else {
      std::string_view params = std::string_view(seq).substr(2, i - 2);
      if (second == '[' && !params.empty() && params[0] == '<' && (last == 'M' || last == 'm')) {
        // A mouse report in the SGR form: ESC [ < button ; column ; row, M pressed, m let go.
        std::vector<int> n = Numbers(params.substr(1));
        if (n.size() == 3) Emit(FromMouse(n[0], n[1], n[2], last == 'M'));
      } else {
        Emit(second == '[' ? FromCsi(params, last) : FromSs3(params, last));
      }
    }
    return true;
  }
  if (second == kEscByte) {  // Esc, then whatever the second one starts
    pending_.erase(0, 1);
    Emit(KeyEvent::Char(ch::kEsc));
    return true;
  }
  if (static_cast<unsigned char>(second) >= 0x80) {  // Alt with a non-ASCII character
    pending_.erase(0, 1);
    return true;
  }
  pending_.erase(0, 2);
  if (second == '\t') Emit(Ext(scan::kShiftTab));  // the Linux console's back-tab
  else if (int s = AltScanCode(second)) Emit(Ext(s));
  return true;
}

KeyEvent KeyDecoder::FromCsi(std::string_view params, char final) const {
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return {};  // private: not a key
  std::vector<int> n = Numbers(params);
  const int first = n[0];
  const int mod = n.size() > 1 ? n[1] : 0;
  const int bits = ModifierBits(mod);
  if (int c = CursorLetter(final)) return Cursor(c, bits);
  switch (final) {
    case 'P': case 'Q': case 'R': case 'S': return Function(final - 'P' + 1, bits);
    case 'Z': return Ext(scan::kShiftTab);
    case '~': return FromTilde(first, mod);
    case '^': return FromTilde(first, 5);  // rxvt: Ctrl
    case '$': return FromTilde(first, 2);  // rxvt: Shift
    case '@': return FromTilde(first, 6);  // rxvt: Ctrl-Shift
    case 'a': return Ext(scan::kUp);       // rxvt: Shift-arrows
    case 'b': return Ext(scan::kDown);
    case 'c': return Ext(scan::kRight);
    case 'd': return Ext(scan::kLeft);
    default: return {};
  }
}

KeyEvent KeyDecoder::FromMouse(int button, int column, int row, bool pressed) {
  constexpr int kMotion = 32, kWheel = 64, kModifiers = 4 | 8 | 16;
  button &= ~kModifiers;
  if (!pressed || (button & kMotion)) return {};
  if (button == kWheel) return Ext(scan::kUp);
  if (button == kWheel + 1) return Ext(scan::kDown);
  if (button == 0 && row >= 1 && column >= 1) return KeyEvent::Click(row, column);
  return {};  // the middle and right buttons, the release of the old form (3)
}

KeyEvent KeyDecoder::FromSs3(std::string_view params, char final) const {
  std::vector<int> n = Numbers(params);
  const int bits = ModifierBits(n.back());
  if (int c = CursorLetter(final)) return Cursor(c, bits);
  if (final >= 'P' && final <= 'S') return Function(final - 'P' + 1, bits);
  if (final >= 'p' && final <= 'y') return KeyEvent::Char('0' + (final - 'p'));  // keypad digits
  switch (final) {
    case 'a': return Ext(kCtrlUp);  // rxvt: Ctrl-arrows
    case 'b': return Ext(kCtrlDown);
    case 'c': return Ext(scan::kCtrlRight);
    case 'd': return Ext(scan::kCtrlLeft);
    case 'M': return KeyEvent::Char(ch::kEnter);
    case 'j': return KeyEvent::Char('*');
    case 'k': return KeyEvent::Char('+');
    case 'l': return KeyEvent::Char(',');
    case 'm': return KeyEvent::Char('-');
    case 'n': return KeyEvent::Char('.');
    case 'o': return KeyEvent::Char('/');
    case 'X': return KeyEvent::Char('=');
    default: return {};
  }
}

KeyEvent KeyDecoder::FromTilde(int n, int mod) const {
  const int bits = ModifierBits(mod);
  switch (n) {
    case 1: case 7: return Cursor(scan::kHome, bits);
    case 4: case 8: return Cursor(scan::kEnd, bits);
    case 2: return Ext(scan::kIns);
    case 3: return Ext(scan::kDel);
    case 5: return Cursor(scan::kPgUp, bits);
    case 6: return Cursor(scan::kPgDn, bits);
    case 11: case 12: case 13: case 14: case 15: return Function(n - 10, bits);
    case 17: case 18: case 19: case 20: case 21: return Function(n - 11, bits);
    case 23: case 24:
      if (style_ == ShiftFunctionStyle::kPlusTen) return Ext(scan::kShiftF1 + n - 23);
      return Ext(n == 23 ? kF11 : kF12);
    // F13-F20: Shift-F3..F10 on the terminals that send shifted keys as F11-F20.
    case 25: case 26: return Ext(scan::kShiftF3 + n - 25);
    case 28: case 29: return Ext(scan::kShiftF5 + n - 28);
    case 31: case 32: case 33: case 34: return Ext(scan::kShiftF7 + n - 31);
    default: return {};
  }
}

}  // namespace console
