// html/text_render.cc - display spans to markup.
//
// A link is the outer element and a span the inner one, so a span that a link
// boundary crosses is closed at the boundary and opened again inside.
#include "html/text_render.h"

#include <algorithm>

#include "html/escape.h"

namespace html {

namespace {

using Kind = guide::DisplayAttribute::Kind;

constexpr char kHexDigits[] = "0123456789abcdef";

// Takes a line piece by piece through Text() and needs one Finish() at its end. position_ counts
// displayed bytes, not markup, so it can be held against the links' begin and end. The links must
// be in order, and both they and the output string are only borrowed.
class LineMarkup {
 public:
  LineMarkup(std::string& out, const std::vector<LineLink>& links) : out_(out), links_(links) {}

  void Text(std::string_view bytes, guide::DisplayAttribute attribute) {
    // Cuts the bytes at each link boundary: a link over [2, 5) splits 8 bytes of one attribute
    // into 2, 3 and 3. StepLinks() leaves the next boundary beyond position_, so neither
    // subtraction wraps and each round takes at least one byte.
    while (!bytes.empty()) {
      StepLinks();
      std::size_t piece = bytes.size();
      if (in_link_) {
        piece = std::min(piece, links_[next_].end - position_);
      } else if (next_ < links_.size()) {
        piece = std::min(piece, links_[next_].begin - position_);
      }
      SetAttribute(attribute);
      AppendEscaped(out_, bytes.substr(0, piece));
      position_ += piece;
      bytes.remove_prefix(piece);
    }
  }

  // The span goes first, being the inner element. A link that runs past the line's end is cut
  // here.
  void Finish() {
    CloseSpan();
    if (in_link_) CloseLink();
  }

 private:
  // Closes the link that ends here, skips links that can no longer start, and opens the
  // one that starts here.
  void StepLinks() {
    if (in_link_ && position_ >= links_[next_].end) {
      CloseSpan();
      CloseLink();
      ++next_;
    }
    // After a link over [0, 5), one over [3, 8) begins before position_ 5 and is dropped whole, as
    // is a link with no bytes.
    while (!in_link_ && next_ < links_.size() &&
           (links_[next_].begin < position_ || links_[next_].end <= links_[next_].begin))
      ++next_;
    if (!in_link_ && next_ < links_.size() && links_[next_].begin == position_) {
      CloseSpan();
      const LineLink& link = links_[next_];
      out_ += "<a";
      if (!link.id.empty()) {
        out_ += " id=\"";
        AppendEscaped(out_, link.id);
        out_ += '"';
      }
      out_ += " href=\"";
      AppendEscaped(out_, link.href);
      out_ += "\">";
      in_link_ = true;
    }
  }

  // Reads links_[next_], so next_ may move on only after this. The second link follows the closed
  // first one, since HTML allows no link inside another.
  void CloseLink() {
    out_ += "</a>";
    in_link_ = false;
    const LineLink& link = links_[next_];
    if (link.more_href.empty()) return;
    out_ += "<a class=\"more\" href=\"";
    AppendEscaped(out_, link.more_href);
    out_ += "\" title=\"";
    AppendEscaped(out_, link.more_label);
    out_ += "\" aria-label=\"";
    AppendEscaped(out_, link.more_label);
    out_ += "\">";
    AppendEscaped(out_, link.more_text);
    out_ += "</a>";
  }

  void SetAttribute(guide::DisplayAttribute attribute) {
    // open_ means something only while span_open_ is set.
    if (span_open_ && attribute == open_) return;
    CloseSpan();
    if (attribute.kind == Kind::kNormal) return;
    out_ += "<span class=\"";
    out_ += ClassOf(attribute);
    out_ += "\">";
    span_open_ = true;
    open_ = attribute;
  }

  void CloseSpan() {
    if (!span_open_) return;
    out_ += "</span>";
    span_open_ = false;
  }

  std::string& out_;
  const std::vector<LineLink>& links_;
  std::size_t next_ = 0;  // the link open, or the next one to open
  bool in_link_ = false;
  std::size_t position_ = 0;  // displayed bytes written
  bool span_open_ = false;
  guide::DisplayAttribute open_;
};

}  // namespace

std::string ClassOf(guide::DisplayAttribute attribute) {
  switch (attribute.kind) {
    case Kind::kNormal: return {};
    case Kind::kBold: return "b";
    case Kind::kUnderline: return "u";
    case Kind::kReverse: return "r";
    case Kind::kColour: break;
  }
  std::string classes = "fg-";
  // Colour 0x1e gives "fg-e bg-1". The high digit is not masked, so a colour must not exceed 0xff.
  classes += kHexDigits[attribute.colour & 0xF];
  classes += " bg-";
  classes += kHexDigits[attribute.colour >> 4];
  return classes;
}

void AppendStoredLine(std::string& out, std::string_view stored, const std::vector<LineLink>& links) {
  LineMarkup markup(out, links);
  guide::ForEachDisplaySpan(stored, [&markup](std::string_view bytes, guide::DisplayAttribute attribute) {
    markup.Text(bytes, attribute);
  });
  markup.Finish();
}

void ShownLine::Read(std::string_view stored) {
  text.clear();
  runs.clear();
  guide::ForEachDisplaySpan(stored, [this](std::string_view bytes, guide::DisplayAttribute attribute) {
    // Neighbouring spans of one attribute share a run. The size is taken before the bytes are
    // added, so it is where the run begins.
    if (runs.empty() || runs.back().attribute != attribute) runs.push_back({text.size(), attribute});
    text += bytes;
  });
}

void AppendShownLine(std::string& out, const ShownLine& line, const std::vector<LineLink>& links) {
  LineMarkup markup(out, links);
  for (std::size_t run = 0; run < line.runs.size(); ++run) {
    // Runs beginning at 0 and 4 in a text of 10 bytes cover 4 and 6 bytes.
    const std::size_t end = run + 1 < line.runs.size() ? line.runs[run + 1].begin : line.text.size();
    const std::string_view text =
        std::string_view(line.text).substr(line.runs[run].begin, end - line.runs[run].begin);
    markup.Text(text, line.runs[run].attribute);
  }
  markup.Finish();
}

}  // namespace html
