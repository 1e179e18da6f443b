// Names a writer puts into a text format that another program reads by its separators (a line
// end, a blank, a quote): the one check of what such a format cannot hold as written, and the
// refusal a writer gives of a name it cannot write, so that a name either comes back from the file
// as it was given or the file is not written.
#pragma once

#include <string>
#include <string_view>

namespace kw::core {

struct TextNameForm {
  std::string_view format;      // what the name is written in: "the skeleton's :name line"
  std::string_view separators;  // what ends or quotes the name there besides a line end ("" for none)
  bool edgeBlanks = true;       // the reader trims blanks and tabs at either end of the name
  bool empty = false;           // an empty name cannot be written
};

// Why name cannot be written in the form, as a phrase after the name ("holds a line end", "holds
// the character '\"'", "begins or ends with a blank", "is empty"); empty when it can. A line end
// (CR or LF) or a NUL is never written.
std::string TextNameFault(std::string_view name, const TextNameForm& form);

// "Error! <file> was not written: the <what> "<name>" <fault>, which <format> cannot hold as
// written." (the name's tabs and line ends shown as \t, \n and \r); empty when the name can be written.
std::string TextNameRefusal(std::string_view file, std::string_view what, std::string_view name,
                            const TextNameForm& form);

}  // namespace kw::core
