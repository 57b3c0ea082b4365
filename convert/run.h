// convert/run.h - the run-wide values and the fixed order of the phases.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace convert {

/// One section file: its base name as created ("in21", "in2f3"), the interrupt
/// number as it stood in the header, and its continuation number (0 for the first).
struct Section {
  std::string name;
  std::string number;
  std::int64_t continuation = 0;
};

/// What one phase leaves for later ones; set once, never changed afterwards.
struct RunValues {
  std::vector<Section> section_list;    // in order of opening
  std::string list_heading_line;        // first line of INTERRUP.1ST
  std::int64_t credits_page_count = 0;  // at least 1 after the credits pass
  std::string title_field;
  std::string release_field;
  std::string last_change_field;
};

/// The first half of a failure's address: the phase that was running. The phases
/// run in this order; the start-up checks come first.
namespace phase {
inline constexpr std::uint16_t kStartUp = 0x0100;
inline constexpr std::uint16_t kInterruptList = 0x0200;
inline constexpr std::uint16_t kCredits = 0x0300;
inline constexpr std::uint16_t kCreditScreen = 0x0400;
inline constexpr std::uint16_t kCreditsMenu = 0x0500;
inline constexpr std::uint16_t kBatchFile = 0x0600;
inline constexpr std::uint16_t kInterruptMenu = 0x0700;
inline constexpr std::uint16_t kLinkControl = 0x0800;
inline constexpr std::uint16_t kAsciiChart = 0x0900;
inline constexpr std::uint16_t kBoxChart = 0x0A00;
}  // namespace phase

/// Runs the whole conversion in the current directory; returns the exit status
/// (0, kNothingConvertedStatus after a start-up stop, or 255 after the fatal report).
/// `directories` are the -C operands that led there, as given: a start-up stop names
/// them on standard error. Safe to call again in the same process.
int Run(std::span<const std::string> directories = {});

/// A run that stopped because INTERRUP.1ST or INTERRUP.A is missing converted
/// nothing: a failure, so that `loomwright && loomwright-ng make` stops there.
inline constexpr int kNothingConvertedStatus = 1;

/// The values the last Run() left; for tests and the fuzzer.
const RunValues& LastRunValues();

}  // namespace convert
