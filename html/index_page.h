// html/index_page.h - index.html: the guide's title, its menus and prompts, the pages no
// menu leads to, and the credits.
#pragma once

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "html/site_files.h"
#include "html/site_plan.h"

namespace html {

/// Writes index.html into `files` (opened and closed here); `damage` is the first damage
/// met reading the guide, noted on the page unless it is empty; `since`, when not empty, is
/// the title of since.html, which the page leads to first.
void WriteIndexPage(SiteFiles& files, const guide::GuideHeader& header, const guide::GuideMap& map,
                    const SitePlan& plan, const std::string& damage, const std::string& since = {});

}  // namespace html
