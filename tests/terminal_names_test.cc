// Tests of what the terminal layer reads from names, TERM and the locale: whether the
// cursor can be addressed, whether there are colours, whether text goes out in UTF-8.
#include "textfile/terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "textfile/platform.h"

namespace {

namespace terminal = textfile::terminal;

TEST(TerminalNames, TellTerminals) {
  EXPECT_TRUE(terminal::NamesDumbTerminal(""));
  EXPECT_TRUE(terminal::NamesDumbTerminal("dumb"));
  EXPECT_FALSE(terminal::NamesDumbTerminal("xterm-256color"));
  for (const char* term : {"vt100", "vt220", "xterm-mono", "linux-m", "vt100-am"}) {
    SCOPED_TRACE(term);
    EXPECT_TRUE(terminal::NamesMonochromeTerminal(term));
  }
  for (const char* term : {"xterm", "xterm-256color", "linux", "screen", "tmux-256color", "vt220-color"}) {
    SCOPED_TRACE(term);
    EXPECT_FALSE(terminal::NamesMonochromeTerminal(term));
  }
}

#ifndef _WIN32
// Sets a variable for one test and puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The first of LC_ALL, LC_CTYPE and LANG that is set decides, as setlocale() takes them.
TEST(TerminalNames, TellUtf8LocalesInTheOrderSetlocaleReadsThem) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {"C.UTF-8", nullptr, nullptr, true},
      {nullptr, "en_GB.utf8", nullptr, true},
      {nullptr, nullptr, "de_DE.Utf-8", true},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "de_DE.ISO-8859-1", false},
      {"C", nullptr, "en_US.UTF-8", false},
      {"", "", "en_US.UTF-8", true},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") + " " +
                 (c.lang ? c.lang : "-"));
    const ScopedVariable lc_all("LC_ALL", c.lc_all), lc_ctype("LC_CTYPE", c.lc_ctype), lang("LANG", c.lang);
    EXPECT_EQ(textfile::platform::LocaleIsUtf8(), c.utf8);
    EXPECT_EQ(textfile::platform::ArgumentsAreUtf8(), c.utf8);
  }
}
#endif

}  // namespace
