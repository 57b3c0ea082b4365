// html/style_sheet.h - style.css, the site's one style sheet.
#pragma once

#include <string_view>

namespace html {

/// The bytes of style.css: light and dark colours, the ^ attribute classes and the sixteen
/// DOS colours, visible focus, a phone's width and print.
extern const std::string_view kStyleSheetText;

}  // namespace html
