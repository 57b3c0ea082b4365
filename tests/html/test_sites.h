// tests/html/test_sites.h - the guides the web edition's tests write sites from, and the
// checks every site written by a test goes through.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_sites {

namespace fs = std::filesystem;

/// tests/html/own-guide/source built in `dir`; returns the guide's path.
fs::path BuildOwnGuide(const fs::path& dir);
/// examples/sample-list converted and built in `dir`; returns the guide's path.
fs::path BuildSampleListGuide(const fs::path& dir);
/// ../shared/ng-samples, or empty when it is absent.
fs::path SharedSamples();

/// Writes the site of `guide` into `site`; empty on success, else the error line the
/// program would print.
std::string WriteSite(const fs::path& guide, const fs::path& site);

/// The tidy program, when it is installed.
std::optional<fs::path> Tidy();
/// tidy's warnings and errors for every page of `site`, one line each ("FILE:LINE:COL:
/// Warning: ..."); empty when tidy accepts every page.
std::vector<std::string> TidyComplaints(const fs::path& tidy, const fs::path& site);

/// The link checker and tidy (when installed) over `site`, as test failures.
void ExpectGoodSite(const fs::path& site);

/// Compares `site` with the golden directory `expected`, file by file and byte by byte.
/// With LOOMWRIGHT_UPDATE_GOLDEN set, rewrites `expected` from `site` instead.
void ExpectGoldenSite(const fs::path& site, const fs::path& expected);

/// The source tree's tests/html directory.
fs::path TestData();

}  // namespace test_sites
