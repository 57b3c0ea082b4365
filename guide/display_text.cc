// guide/display_text.cc - attributes as the codes change them, and the displayed bytes.
#include "guide/display_text.h"

namespace guide {

namespace {

// Compares the kind alone, as none of the kinds passed here carries a colour: bold while bold is
// on gives normal, bold while underline is on replaces the underline.
DisplayAttribute Toggled(DisplayAttribute current, DisplayAttribute::Kind kind) {
  return current.kind == kind ? DisplayAttribute{} : DisplayAttribute{kind, 0};
}

}  // namespace

DisplayAttribute AfterCode(DisplayAttribute current, DisplayCode code, std::uint8_t colour) {
  using Kind = DisplayAttribute::Kind;
  switch (code) {
    case DisplayCode::kBold: return Toggled(current, Kind::kBold);
    case DisplayCode::kUnderline: return Toggled(current, Kind::kUnderline);
    case DisplayCode::kReverse: return Toggled(current, Kind::kReverse);
    case DisplayCode::kNormal: break;
    case DisplayCode::kColour:
      // The colour is part of the test here: 1F while 1F is on falls out of the switch to the
      // normal return, while 70 replaces it.
      if (current.kind == Kind::kColour && current.colour == colour) break;
      return {Kind::kColour, colour};
  }
  return {};
}

void DisplayedTextInto(std::string& out, std::string_view stored) {
  out.clear();
  ForEachDisplaySpan(stored, [&out](std::string_view bytes, DisplayAttribute) { out += bytes; });
}

std::string DisplayedText(std::string_view stored) {
  std::string out;
  DisplayedTextInto(out, stored);
  return out;
}

}  // namespace guide
