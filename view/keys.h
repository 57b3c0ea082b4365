// view/keys.h - the bytes a terminal sends, decoded into keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace view {

enum class KeyCode : std::uint8_t {
  kCharacter,  // a typed character, in code page 437
  kControl,    // Ctrl and a letter: `character` is the lower-case letter
  kAlt,        // Alt (or Esc) and a character
  kEnter,
  kTab,
  kShiftTab,
  kBackspace,
  kEscape,
  kUp,
  kDown,
  kLeft,
  kRight,
  kAltLeft,
  kAltRight,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kF1,
  kF10,
  kKeypadPlus,
  kKeypadMinus,
};

struct Key {
  KeyCode code = KeyCode::kCharacter;
  unsigned char character = 0;
  bool operator==(const Key&) const = default;
};

inline Key CharacterKey(char character) {
  return {KeyCode::kCharacter, static_cast<unsigned char>(character)};
}

/// Turns typed bytes into keys: ASCII and, from a UTF-8 terminal, the characters code
/// page 437 has (others are dropped); the VT sequences of xterm, the Linux console, rxvt
/// and the Windows half of the terminal layer. An ESC alone is a key only once nothing
/// follows it in time: the caller waits briefly, then calls Flush().
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  /// Appends the keys that `bytes` complete; a sequence may go on in the next call.
  void Feed(std::string_view bytes, std::vector<Key>& keys);
  /// True while the bytes so far may begin a longer sequence.
  bool Pending() const { return !pending_.empty(); }
  /// Ends the wait: a lone ESC is the Escape key, an unfinished sequence is dropped.
  void Flush(std::vector<Key>& keys);

 private:
  enum class Step { kMore, kDone };
  Step Decode(std::vector<Key>& keys);
  Step DecodeEscape(std::vector<Key>& keys);
  // Drops the pending bytes but the last, which begins the next key.
  Step Restart(std::vector<Key>& keys);
  void DecodeControlSequence(std::string_view body, bool alt, std::vector<Key>& keys) const;
  static void DecodeKeypad(char final, bool alt, std::vector<Key>& keys);
  void DecodeSingle(unsigned char byte, std::vector<Key>& keys) const;

  bool utf8_;
  std::string pending_;
};

}  // namespace view
