// textfile/terminal.cc - the terminal layer's words, the same on every platform.
#include "textfile/terminal.h"

namespace textfile::terminal {

bool NamesDumbTerminal(std::string_view term) { return term.empty() || term == "dumb"; }

bool NamesMonochromeTerminal(std::string_view term) {
  // The DEC terminals and the "-m"/"-mono" entries terminfo keeps for colourless screens.
  static constexpr std::string_view kMonochrome[] = {"vt52", "vt100", "vt102", "vt220", "vt320", "vt420"};
  // Indexing term is in range here: a term that starts with the name but is not equal to it must
  // be longer. So "vt100-am" matches, while "vt100-color" and "vt1000" do not.
  for (const std::string_view name : kMonochrome)
    if (term == name || (term.starts_with(name) && term[name.size()] == '-' && !term.ends_with("color")))
      return true;
  return term.ends_with("-m") || term.ends_with("-mono") || term.find("-m-") != std::string_view::npos;
}

}  // namespace textfile::terminal
