// Tests of the key decoder: the sequences of the common terminals, Esc alone, sequences
// cut across reads, and garbage that costs no more than itself.
#include "view/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using view::Key;
using view::KeyCode;

// Byte strings go through a decoder, and the keys that come out are compared with an expected
// list. K makes a key that carries no character and C one for a typed character; Decoded feeds a
// whole string at once and then flushes. The split-read test takes Decoded's answer as its
// reference, then drives a second decoder byte by byte to watch when it holds input back.
Key K(KeyCode code) { return {code, 0}; }
Key C(char character) { return view::CharacterKey(character); }

std::vector<Key> Decoded(const std::string& bytes, bool utf8 = true) {
  view::KeyDecoder decoder(utf8);
  std::vector<Key> keys;
  decoder.Feed(bytes, keys);
  // A final Esc is still held after Feed, since the next byte could turn it into an arrow or an
  // Alt key. Flush says nothing follows, which settles it as kEscape.
  decoder.Flush(keys);
  return keys;
}

TEST(KeyDecoder, ReadsTheKeysTerminalsSend) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
  };
  // In xterm's coding the number after the semicolon is one plus a sum of modifier bits: 3 is 1 +
  // 2 for Alt and 9 is 1 + 8 for Meta, both expected as Alt; 5 (Ctrl) and 2 (Shift) must give the
  // bare arrow.
  const Case cases[] = {
      {"printable ASCII", "aZ/ ", {C('a'), C('Z'), C('/'), C(' ')}},
      {"Enter as CR or LF, Tab, Backspace as DEL or ^H",
       "\r\n\t\x7f\x08",
       {K(KeyCode::kEnter), K(KeyCode::kEnter), K(KeyCode::kTab), K(KeyCode::kBackspace),
        K(KeyCode::kBackspace)}},
      {"control letters", "\x0c\x03", {{KeyCode::kControl, 'l'}, {KeyCode::kControl, 'c'}}},
      {"arrows, CSI and SS3",
       "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD",
       {K(KeyCode::kUp), K(KeyCode::kDown), K(KeyCode::kRight), K(KeyCode::kLeft), K(KeyCode::kUp),
        K(KeyCode::kLeft)}},
      {"Alt-arrows of xterm and rxvt, Alt-letters",
       "\x1b[1;3D\x1b[1;3C\x1b\x1b[D\x1b[1;9C\x1b"
       "b",
       {K(KeyCode::kAltLeft),
        K(KeyCode::kAltRight),
        K(KeyCode::kAltLeft),
        K(KeyCode::kAltRight),
        {KeyCode::kAlt, 'b'}}},
      {"modifiers other than Alt leave the key as it is",
       "\x1b[1;5A\x1b[1;2C",
       {K(KeyCode::kUp), K(KeyCode::kRight)}},
      {"pages, Home and End in their several spellings",
       "\x1b[5~\x1b[6~\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH\x1bOF",
       {K(KeyCode::kPageUp), K(KeyCode::kPageDown), K(KeyCode::kHome), K(KeyCode::kEnd), K(KeyCode::kHome),
        K(KeyCode::kEnd), K(KeyCode::kHome), K(KeyCode::kEnd), K(KeyCode::kHome), K(KeyCode::kEnd)}},
      {"F1 of xterm, vt220 and the Linux console; F10",
       "\x1bOP\x1b[11~\x1b[[A\x1b[21~",
       {K(KeyCode::kF1), K(KeyCode::kF1), K(KeyCode::kF1), K(KeyCode::kF10)}},
      {"Shift-Tab", "\x1b[Z", {K(KeyCode::kShiftTab)}},
      {"the keypad in application mode",
       "\x1bOk\x1bOm\x1bOM\x1bOp\x1bOy",
       {K(KeyCode::kKeypadPlus), K(KeyCode::kKeypadMinus), K(KeyCode::kEnter), C('0'), C('9')}},
      {"Esc alone, once nothing follows", "\x1b", {K(KeyCode::kEscape)}},
      {"Esc before a key that begins no sequence", "\x1b\r", {K(KeyCode::kEscape), K(KeyCode::kEnter)}},
      {"Esc twice", "\x1b\x1b", {K(KeyCode::kEscape), K(KeyCode::kEscape)}},
      {"mouse reports and unknown sequences are no keys", "\x1b[<0;3;4M\x1b[99~x", {C('x')}},
      {"a sequence broken by a control byte is dropped, the byte kept", "\x1b[1\r", {K(KeyCode::kEnter)}},
      {"UTF-8 characters code page 437 has", "\xc3\xa9\xe2\x96\x91", {C('\x82'), C('\xb0')}},
      {"and those it has not are dropped", "\xe2\x82\xacx", {C('x')}},
      {"a cut UTF-8 sequence is dropped, the byte that cut it kept", "\xc3x", {C('x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decoded(c.bytes), c.keys) << test_support::Visible(c.bytes);
  }
}

TEST(KeyDecoder, SequencesGoOnAcrossReads) {
  const std::string bytes = "\x1b[1;3Dq\x1b[6~\xc3\xa9\x1bOk";
  const std::vector<Key> whole = Decoded(bytes);
  view::KeyDecoder decoder(true);
  std::vector<Key> keys;
  for (const char byte : bytes) {
    decoder.Feed(std::string(1, byte), keys);
    // The five bytes named here each complete a key and occur nowhere inside a sequence, so
    // Pending must be false after exactly these and true after all others.
    EXPECT_EQ(decoder.Pending(), byte != 'k' && byte != 'q' && byte != '~' && byte != 'D' && byte != '\xa9')
        << test_support::Visible(std::string(1, byte));
  }
  // No Flush is needed, because the last byte, k, completes the keypad plus.
  EXPECT_EQ(keys, whole);
}

TEST(KeyDecoder, WithoutUtf8OnlyAsciiIsTyped) {
  // The literal is split because a is a hex digit, and \xa9a would be read as one escape.
  EXPECT_EQ(Decoded("\xc3\xa9"
                    "a",
                    false),
            std::vector<Key>{C('a')});
}

TEST(KeyDecoder, GarbageNeverGrowsWithoutBound) {
  view::KeyDecoder decoder(true);
  std::vector<Key> keys;
  decoder.Feed("\x1b[" + std::string(1000, '1'), keys);
  // An x can itself end a CSI sequence, so a decoder still collecting the digits would swallow it;
  // its arrival as a key shows that the sequence had been given up.
  decoder.Feed("x", keys);
  EXPECT_EQ(keys.back(), C('x'));
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
