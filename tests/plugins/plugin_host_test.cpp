// The plug-in host: what it loads from its two folders and what it skips (one report line each),
// the commands the catalogue gets for each type code, the refusal of a name the catalogue knows,
// and the catalogue left as it was without plug-ins.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "pipeline/plugin_registry.h"
#include "plugin_fixture.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_library.h"

namespace fs = std::filesystem;
using kw::plugins::CPluginHost;

namespace {

class PluginHostTest : public PluginTest {};

// Names come in the catalogue's own order, so comparing two of these lists compares the order of
// registration as well as the names.
std::vector<std::string> PrototypeNames(const CCommandCatalogue& catalogue) {
  std::vector<std::string> names;
  for (const auto& prototype : catalogue.Prototypes) names.push_back(prototype->ScriptName());
  return names;
}

// Each file put into the two folders stands for one outcome: loaded, or skipped for one reason.
// ScaleSignal lies in both folders, so one copy loads and the other is reported as loaded already.
TEST_F(PluginHostTest, LoadsPluginsOfBothFoldersAndReportsEachFileSkipped) {
  const std::string program =
      MakeFolder("program", {"ScaleSignal", "CaptureRecorder", "NoTypeExport", "UnknownType", "NeedsMissing"});
  const std::string plugins = MakeFolder("plugins", {"ScaleSignal", "VirtualMarkers"});
  // A copy of a library that loads under its own name, so that the hyphen in the file name is the
  // reason for skipping it.
  fs::copy_file(TestPluginFolder() + "ScaleSignal.so", plugins + "bad-name.so");
  fs::copy_file(TestPluginFolder() + "VirtualMarkers.so", scratch.File("outside.so"));
  // The link's target lies in the scratch folder, beside the plug-in folder and not in it.
  fs::create_symlink(scratch.File("outside.so"), plugins + "Outside.so");
  fs::copy_file(TestPluginFolder() + "VirtualMarkers.so", plugins + "Writable.so");
  ::chmod((plugins + "Writable.so").c_str(), 0666);
  // A directory with a library's file ending, to show that the ending alone is not enough.
  fs::create_directory(plugins + "Folder.so");
  StartHost(program, plugins);

  std::vector<std::pair<std::string, int32_t>> found;
  for (const auto& plugin : host->Plugins()) found.emplace_back(plugin.name, plugin.type);
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"CaptureRecorder", 3}, {"ScaleSignal", 1}, {"VirtualMarkers", 7}};
  // Compares order too: the three plug-ins are listed by name, not folder by folder.
  EXPECT_EQ(found, expected);

  const struct {
    const char* text;
  } skipped[] = {
      {"NoTypeExport.so is not a plug-in: it has no KestrovaPluginGetType export"},
      {"its type code 77 is not one this program knows"},
      {"NeedsMissing.so could not be loaded"},
      {"is loaded already"},
      {"bad-name.so is skipped: its name may hold only"},
      {"Outside.so is skipped: it is a link that leads out of the folder"},
      {"Writable.so is skipped: anyone may write it"},
      {"Folder.so is skipped: it is not a regular file"},
      {"The parameter 2 of the plug-in ScaleSignal is skipped"},
      {"The parameter GAIN of the plug-in ScaleSignal is declared twice"},
  };
  for (const auto& line : skipped) EXPECT_EQ(ReportLinesWith(line.text), 1) << line.text;
  // The total catches a report line that matches none of the texts above.
  EXPECT_EQ(host->Report().size(), std::size(skipped));

  // Asked for in lower case, so the lookup by name ignores case. The second declaration of GAIN
  // adds no parameter: one is left, with the default 2.
  const auto* scale = host->FindPlugin("scalesignal");
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->description, "Multiplies each sample by GAIN.");
  ASSERT_EQ(scale->parameters.size(), 1u);
  EXPECT_EQ(scale->parameters[0].name, "GAIN");
  EXPECT_EQ(scale->parameters[0].defaultValue, "2");
}

// The folder's own mode decides here, before any file in it counts: one report line covers the
// folder and the plug-in inside is not loaded. chmod sets the mode exactly, whatever the umask is.
TEST_F(PluginHostTest, AFolderAnyoneMayWriteGivesNothing) {
  const std::string program = MakeFolder("open", {"ScaleSignal"});
  ::chmod(program.c_str(), 0777);
  StartHost(program);
  EXPECT_TRUE(host->Plugins().empty());
  EXPECT_EQ(ReportLinesWith("is skipped: anyone may write it"), 1);
}

TEST_F(PluginHostTest, WithoutPluginsTheCatalogueIsTheBuiltInOne) {
  // Filled before a host exists, so its names are the built-in ones to compare with.
  CCommandCatalogue plain;
  RegisterAllCommands(plain);
  const std::vector<std::string> builtIn = PrototypeNames(plain);
  StartHost(MakeFolder("empty"));
  EXPECT_EQ(PrototypeNames(*catalogue), builtIn);
  EXPECT_FALSE(host->HasDataCapturePlugin());
  // An empty folder is nothing to report.
  EXPECT_EQ(host->Report().size(), 0u);
}

// Covers three plug-in libraries with different type codes and one meta-command file, which gets
// the type 13 and its own category. The fourth library is named like a built-in command, in other
// letter case.
TEST_F(PluginHostTest, RegistersOneCommandPerPluginAndRefusesAKnownName) {
  const std::string program = MakeFolder("program", {"ScaleSignal", "CaptureRecorder", "VirtualMarkers", "lowpass_filter"});
  WriteFile("program/Meta-Commands/Twice.ksm", "! BEGIN_META\n! META_CMD_NAME= Twice\n! END_META\n\nScaleSignal\n;\n");
  StartHost(program);
  const struct {
    const char* name;
    int32_t type;
    const char* category;
  } cases[] = {
      {"ScaleSignal", 1, "Signal Process"},
      {"CaptureRecorder", 3, "Real-Time"},
      {"VirtualMarkers", 7, "Model Building"},
      {"Twice", 13, "Meta_Commands"},
  };
  for (const auto& c : cases) {
    const CCommandBase* command = catalogue->FindPrototype(c.name);
    ASSERT_NE(command, nullptr) << c.name;
    EXPECT_TRUE(command->IsPluginCommand) << c.name;
    EXPECT_EQ(command->GetCategory(), c.category) << c.name;
    EXPECT_EQ(kw::pipeline::PluginTypeOf(c.name), c.type) << c.name;
  }
  // The prototype is known to exist here, because the loop above leaves the test when one is null.
  EXPECT_NE(catalogue->FindPrototype("CaptureRecorder")->Find("CAPTURE_UNITS"), nullptr);
  EXPECT_TRUE(host->HasDataCapturePlugin());
  // The built-in filter keeps its name; the plug-in named as it is refused and said so.
  const CCommandBase* lowpass = catalogue->FindPrototype("lowpass_filter");
  ASSERT_NE(lowpass, nullptr);
  EXPECT_FALSE(lowpass->IsPluginCommand);
  // The registry answers -1 for a name that is no plug-in's command, even though a library of that
  // name lies in the folder.
  EXPECT_EQ(kw::pipeline::PluginTypeOf("Lowpass_Filter"), -1);
  EXPECT_EQ(ReportLinesWith("The command lowpass_filter of the plug-in lowpass_filter is not registered"), 1);
}

TEST_F(PluginHostTest, OnlyTheFirstHostIsTheProcessWideOne) {
  StartHost(MakeFolder("first"));
  // Made while the fixture's host lives, so it must not take that host's place, although it has a
  // plug-in and the first has none.
  CPluginHost second(MakeFolder("second", {"ScaleSignal"}), "");
  EXPECT_EQ(kw::plugins::PluginHost(), host.get());
  EXPECT_EQ(kw::pipeline::InstalledPluginRegistry(), host.get());
  host.reset();
  // The second host is still alive at this point: it does not move up when the first one goes.
  EXPECT_EQ(kw::plugins::PluginHost(), nullptr);
  EXPECT_EQ(kw::pipeline::InstalledPluginRegistry(), nullptr);
}

TEST_F(PluginHostTest, PlainNamesOnly) {
  for (const char* name : {"ScaleSignal", "a_1", "Z"}) EXPECT_TRUE(kw::plugins::IsPlainPluginName(name)) << name;
  for (const char* name : {"", "../x", "a/b", "a.b", "a b", "a\\b"}) EXPECT_FALSE(kw::plugins::IsPlainPluginName(name)) << name;
  // Made of allowed letters throughout, so its length of 129 is what refuses it.
  EXPECT_FALSE(kw::plugins::IsPlainPluginName(std::string(129, 'a')));
}

}  // namespace
