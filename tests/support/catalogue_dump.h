// Every field of every prototype of a command catalogue as text, and a digest of it: what the
// command reference, the command lists and the scripts written back are made from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"

namespace kw::testing {

namespace catalogue_dump {
inline void List(std::string& out, const char* what, const std::vector<std::string>& items) {
  out += what;
  out += ':';
  for (const std::string& item : items) out += " [" + item + "]";
  out += '\n';
}
inline void Command(std::string& out, const CCommandBase& c) {
  List(out, "names", c.Names);
  char flags[160];
  std::snprintf(flags, sizeof flags, "hidden %d rt %d rtdisplay %d recalc %d ordinary %d plugin %d type %d verbatim %d\n",
                c.IsHidden, c.IsRealTimeCapable, c.IsRealTimeDisplay, c.InRecalcPipeline, c.InOrdinaryPipelines,
                c.IsPluginCommand, static_cast<int>(c.PluginType), c.KeepsTextVerbatim());
  out += "category [" + c.GetCategory() + "] " + flags;
  out += "description [" + c.Description + "]\ncached [" + c.CachedScriptText + "]\nscript [" + c.GetScriptText() +
         "]\ngenerated [" + c.GeneratedScriptText() + "]\nreserved [" + c.GetReservedText() + "]\nlabel [" +
         c.GetListLabel() + "]\n";
  for (const CCommandParameter& p : c.Parameters) {
    List(out, "  param", p.Names);
    out += "    type " + std::to_string(p.TypeCode) + " optional " + std::to_string(p.IsOptional) + " default [" +
           p.DefaultValue + "] value [" + p.Value + "] meaning [" + p.Meaning + "]\n";
  }
  out += "lastparse [" + c.LastParse.text + "] " + std::to_string(c.LastParse.Count()) + "\n";
}
}  // namespace catalogue_dump

// The catalogue's lists in order, then each prototype, a fresh instance of it and which prototype
// each of its names finds.
inline std::string DumpCatalogue(const CCommandCatalogue& catalogue) {
  using namespace catalogue_dump;
  std::string out;
  List(out, "categories", catalogue.Categories);
  List(out, "listed", catalogue.ListedNames);
  List(out, "listed categories", catalogue.ListedCategories);
  List(out, "real time", catalogue.RealTimeNames);
  List(out, "real time command categories", catalogue.RealTimeCommandCategories);
  List(out, "real time categories", catalogue.RealTimeCategories);
  for (const CCommandBase* c : catalogue.ListedCommands) out += "L " + c->ScriptName() + "\n";
  for (const CCommandBase* c : catalogue.RealTimeCommands) out += "R " + c->ScriptName() + "\n";
  for (const auto& prototype : catalogue.Prototypes) {
    out += "==\n";
    Command(out, *prototype);
    out += "-- instance\n";
    Command(out, *prototype->CreateInstance());
    for (const std::string& name : prototype->Names) {
      out += "find " + name + (catalogue.FindPrototype(name) == prototype.get() ? " self\n" : " other\n");
    }
  }
  return out;
}

// FNV-1a over the text, 16 hexadecimal digits.
inline std::string Digest(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

}  // namespace kw::testing
