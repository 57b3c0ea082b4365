// tests/support/linked_guide.h - hand-made guides whose records name each other: each
// record is made from the offsets of all, and the guide is built twice, the first time
// to learn where every record starts (sizes never depend on offsets).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/guide_bytes.h"

namespace guide_bytes {

class LinkedGuide {
 public:
  using Offsets = std::map<std::string, std::uint32_t>;
  using Maker = std::function<std::string(const LinkedGuide&)>;

  /// Adds a record after the last; menus come first.
  void Add(std::string name, Maker make) { records_.emplace_back(std::move(name), std::move(make)); }

  /// Where the record `name` starts: 0 while the first build learns it, kNone for a name
  /// that is no record's.
  std::uint32_t At(const std::string& name) const {
    const auto found = offsets_.find(name);
    if (found != offsets_.end()) return found->second;
    return learning_ ? 0 : kNone;
  }

  std::string Build(std::uint16_t menus, const std::string& title,
                    const std::vector<std::string>& credits = {}) {
    std::string records;
    for (int round = 0; round < 2; ++round) {
      learning_ = round == 0;
      records.clear();
      Offsets offsets;
      for (const auto& [name, make] : records_) {
        offsets[name] = static_cast<std::uint32_t>(378 + records.size());
        records += make(*this);
      }
      offsets_ = offsets;
    }
    return Header(menus, title, credits) + Body(records);
  }

 private:
  std::vector<std::pair<std::string, Maker>> records_;
  Offsets offsets_;
  bool learning_ = true;
};

}  // namespace guide_bytes
