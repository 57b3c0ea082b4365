// view/keys.cc - typed bytes into keys.
//
// The bytes of one key gather in pending_ until they make a key, or cannot: a byte that
// no sequence may hold ends the broken one, which is dropped, and is read again as the
// start of the next key. So garbage costs at most the sequence it breaks.
#include "view/keys.h"

#include "textfile/code_page_437.h"

namespace view {

namespace {

constexpr char kEsc = '\x1b';
// No key's sequence is longer; a longer run is garbage.
constexpr std::size_t kLongestSequence = 32;
// xterm's modifier parameter is 1 + the sum of these.
constexpr int kAltModifier = 2;
constexpr int kMetaModifier = 8;

bool IsParameterByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The numbers of a CSI's parameters: "1;3" gives {1, 3}; missing ones are 1.
void Parameters(std::string_view parameters, int& first, int& second) {
  int values[2] = {1, 1};
  std::size_t index = 0;
  int value = -1;
  for (const char byte : parameters) {
    if (byte >= '0' && byte <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (byte - '0');
      if (value > 1000) value = 1000;
    } else if (byte == ';') {
      if (index < 2 && value >= 0) values[index] = value;
      ++index;
      value = -1;
    }
  }
  if (index < 2 && value >= 0) values[index] = value;
  first = values[0];
  second = values[1];
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<Key>& keys) {
  for (const char byte : bytes) {
    pending_ += byte;
    const Step step = Decode(keys);
    if (step == Step::kDone) {
      pending_.clear();
    } else if (pending_.size() >= kLongestSequence) {
      pending_.clear();
    }
  }
}

void KeyDecoder::Flush(std::vector<Key>& keys) {
  for (const char byte : pending_) {
    if (byte != kEsc) break;
    keys.push_back({KeyCode::kEscape, 0});
  }
  pending_.clear();
}

KeyDecoder::Step KeyDecoder::Decode(std::vector<Key>& keys) {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  if (lead == kEsc) return DecodeEscape(keys);
  if (lead < 0x80) {
    DecodeSingle(lead, keys);
    return Step::kDone;
  }
  const std::size_t length = textfile::cp437::Utf8SequenceLength(lead);
  if (!utf8_ || length == 0) return Step::kDone;  // no character of ours
  const auto last = static_cast<unsigned char>(pending_.back());
  if (pending_.size() > 1 && !IsContinuationByte(last)) return Restart(keys);  // cut short
  if (pending_.size() < length) return Step::kMore;
  char32_t character = 0;
  unsigned char byte = 0;
  if (textfile::cp437::DecodeUtf8(pending_, character) && textfile::cp437::ByteOf(character, byte))
    keys.push_back({KeyCode::kCharacter, byte});
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::vector<Key>& keys) {
  if (pending_.size() == 1) return Step::kMore;
  // ESC ESC [ ... is rxvt's Alt and a key's sequence.
  const bool alt = pending_[1] == kEsc;
  const std::size_t at = alt ? 1 : 0;
  if (pending_.size() == at + 1) return Step::kMore;
  const char introducer = pending_[at + 1];
  if (introducer == '[') {
    const std::string_view body = std::string_view(pending_).substr(at + 2);
    if (body.empty()) return Step::kMore;
    if (body[0] == '[') {  // the Linux console's F1 to F5: ESC [ [ A ...
      if (body.size() < 2) return Step::kMore;
      if (body[1] == 'A') keys.push_back({KeyCode::kF1, 0});
      return Step::kDone;
    }
    const auto last = static_cast<unsigned char>(body.back());
    if (IsFinalByte(last)) {
      DecodeControlSequence(body, alt, keys);
      return Step::kDone;
    }
    if (IsParameterByte(last)) return Step::kMore;
    return Restart(keys);  // broken: dropped
  }
  if (introducer == 'O') {
    if (pending_.size() == at + 2) return Step::kMore;
    DecodeKeypad(pending_[at + 2], alt, keys);
    return Step::kDone;
  }
  // Not a sequence: the first ESC was a key of its own.
  if (alt) {
    keys.push_back({KeyCode::kEscape, 0});
    pending_.erase(0, 1);
    return Decode(keys);
  }
  const auto byte = static_cast<unsigned char>(introducer);
  if (byte > 0x20 && byte < 0x7F) {
    keys.push_back({KeyCode::kAlt, byte});
    return Step::kDone;
  }
  keys.push_back({KeyCode::kEscape, 0});
  return Restart(keys);
}

KeyDecoder::Step KeyDecoder::Restart(std::vector<Key>& keys) {
  pending_.assign(1, pending_.back());
  return Decode(keys);
}

namespace {

// The final letter that a cursor key's sequence ends in, after CSI or SS3 alike.
bool CursorKeyOf(char final, bool alt, KeyCode& code) {
  switch (final) {
    case 'A': code = KeyCode::kUp; return true;
    case 'B': code = KeyCode::kDown; return true;
    case 'C': code = alt ? KeyCode::kAltRight : KeyCode::kRight; return true;
    case 'D': code = alt ? KeyCode::kAltLeft : KeyCode::kLeft; return true;
    case 'H': code = KeyCode::kHome; return true;
    case 'F': code = KeyCode::kEnd; return true;
    case 'P': code = KeyCode::kF1; return true;
    default: return false;
  }
}

}  // namespace

void KeyDecoder::DecodeControlSequence(std::string_view body, bool alt, std::vector<Key>& keys) const {
  const char final = body.back();
  const std::string_view parameters = body.substr(0, body.size() - 1);
  // Private sequences (mouse reports, replies) are no keys.
  if (!parameters.empty() && (parameters[0] == '<' || parameters[0] == '?' || parameters[0] == '>')) return;
  int first = 1, modifier = 1;
  Parameters(parameters, first, modifier);
  if (((modifier - 1) & (kAltModifier | kMetaModifier)) != 0) alt = true;
  if (KeyCode code; CursorKeyOf(final, alt, code)) {
    keys.push_back({code, 0});
    return;
  }
  if (final == 'Z') keys.push_back({KeyCode::kShiftTab, 0});
  if (final != '~') return;
  switch (first) {
    case 1:
    case 7: keys.push_back({KeyCode::kHome, 0}); return;
    case 2: keys.push_back({KeyCode::kInsert, 0}); return;
    case 3: keys.push_back({KeyCode::kDelete, 0}); return;
    case 4:
    case 8: keys.push_back({KeyCode::kEnd, 0}); return;
    case 5: keys.push_back({KeyCode::kPageUp, 0}); return;
    case 6: keys.push_back({KeyCode::kPageDown, 0}); return;
    case 11: keys.push_back({KeyCode::kF1, 0}); return;
    case 21: keys.push_back({KeyCode::kF10, 0}); return;
    default: return;
  }
}

void KeyDecoder::DecodeKeypad(char final, bool alt, std::vector<Key>& keys) {
  if (KeyCode code; CursorKeyOf(final, alt, code)) {
    keys.push_back({code, 0});
    return;
  }
  switch (final) {
    case 'k': keys.push_back({KeyCode::kKeypadPlus, 0}); return;
    case 'm': keys.push_back({KeyCode::kKeypadMinus, 0}); return;
    case 'M': keys.push_back({KeyCode::kEnter, 0}); return;
    case 'j': keys.push_back(CharacterKey('*')); return;
    case 'o': keys.push_back(CharacterKey('/')); return;
    case 'n': keys.push_back(CharacterKey('.')); return;
    case 'l': keys.push_back(CharacterKey(',')); return;
    case 'X': keys.push_back(CharacterKey('=')); return;
    default:
      // The keypad's digits in its application mode.
      if (final >= 'p' && final <= 'y') keys.push_back(CharacterKey(static_cast<char>('0' + (final - 'p'))));
      return;
  }
}

void KeyDecoder::DecodeSingle(unsigned char byte, std::vector<Key>& keys) const {
  constexpr unsigned char kDelete = 0x7F, kCtrlH = 0x08, kCtrlZ = 0x1A;
  switch (byte) {
    case '\r':
    case '\n': keys.push_back({KeyCode::kEnter, 0}); return;
    case '\t': keys.push_back({KeyCode::kTab, 0}); return;
    case kDelete:
    case kCtrlH: keys.push_back({KeyCode::kBackspace, 0}); return;
    default: break;
  }
  if (byte >= 0x20 && byte < kDelete) {
    keys.push_back({KeyCode::kCharacter, byte});
  } else if (byte >= 1 && byte <= kCtrlZ) {
    keys.push_back({KeyCode::kControl, static_cast<unsigned char>('a' + byte - 1)});
  }
}

}  // namespace view
