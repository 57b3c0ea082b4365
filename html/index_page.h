// html/index_page.h - index.html: the guide's title, its menus and prompts, the pages no
// menu leads to, and the credits.
#pragma once

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "html/site_files.h"
#include "html/site_plan.h"

namespace html {

/// Writes index.html into `files` (opened and closed here).
void WriteIndexPage(SiteFiles& files, const guide::GuideHeader& header, const guide::GuideMap& map,
                    const SitePlan& plan);

}  // namespace html
