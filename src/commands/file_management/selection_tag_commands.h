// Choosing the file selection (Select_Active_File), the tag commands (Assign_Tags_To_Files,
// Combine_Tags, Remove_Tags), the workspace library commands.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

// What the "Edit File Tags" dialog is opened with; the dialog applies its own changes.
struct FileTagsDialogValues {
  std::string currentTag;
};

class CCommandSelectActiveFile : public CCommandBase {
 public:
  CCommandSelectActiveFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandSelectActiveFile>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandAssignTagsToFile : public CCommandBase {
 public:
  CCommandAssignTagsToFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandAssignTagsToFile>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandCombineTags : public CCommandBase {
 public:
  CCommandCombineTags();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandCombineTags>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandRemoveTags : public CCommandBase {
 public:
  CCommandRemoveTags();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandRemoveTags>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandLoadKWOLibrary : public CCommandBase {
 public:
  CCommandLoadKWOLibrary();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandLoadKWOLibrary>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

// Unloads the library files of the current selection and every model read from the library.
class CCommandUnloadKWOLibrary : public CCommandBase {
 public:
  CCommandUnloadKWOLibrary();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandUnloadKWOLibrary>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

namespace kw::files {
// Evaluates Combine_Tags' expression strictly left to right: memberships[k] is operand k's truth,
// operators[k - 1] the word between operands k - 1 and k (AND, OR, XOR, NAND, NOR, any case).
// Nothing when a word is none of these.
std::optional<bool> CombineMemberships(const std::vector<bool>& memberships, const std::vector<std::string>& operators);
}  // namespace kw::files
