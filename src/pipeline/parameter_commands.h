// Commands that create pipeline parameters: from a value, from an expression, and the saved
// parameter that generated scripts carry. Each adds a parameter named by its PARAMETER_NAME to
// its own list; the runner publishes it as "::NAME" after the command.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

namespace kw::pipeline {

// What the expression command needs of the workspace; installed by the workspace layer. Without
// it no file is selected.
struct ExpressionContext {
  std::function<std::vector<std::string>()> selectedFiles;
  // The numeric samples (component by component) of the expression in the file; nullopt for a
  // result that is not numeric.
  std::function<std::optional<std::vector<float>>(const std::string& expression, const std::string& file)> evaluate;
};
void SetExpressionContext(ExpressionContext context);

// The path of the open workspace document (for the "*.kwo" motion-file value of the folder
// command); installed by the document. Without it the path is empty.
void SetWorkspaceDocumentPath(std::function<std::string()> path);
// The installed path, empty without one.
std::string WorkspaceDocumentPath();

// Adds (or updates) the parameter name = value in the command's own list and brings its cached
// text in line.
void StorePipelineParameter(CCommandBase& command, const std::string& name, const std::string& value,
                            int32_t typeCode = PARAM_TEXT);

// Every occurrence of search, found without regard to case, replaced; the replacement is not
// searched again. Returns the count.
int ReplaceAllNoCase(std::string& text, const std::string& search, const std::string& replacement);

}  // namespace kw::pipeline

class CCommandCreateGlobalParameter : public CCommandBase {
 public:
  CCommandCreateGlobalParameter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

class CCommandCreateGlobalFolderParameter : public CCommandBase {
 public:
  CCommandCreateGlobalFolderParameter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }

 private:
  std::string WorkingFolder(CProcessingLog& log) const;
};

class CCommandCreateGlobalParameterFromExpression : public CCommandBase {
 public:
  CCommandCreateGlobalParameterFromExpression();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

class CCommandSaveGlobalParameter : public CCommandBase {
 public:
  CCommandSaveGlobalParameter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

// "**__Add_a_Comment__**": writes its COMMENT into the log.
class CCommandComment : public CCommandBase {
 public:
  CCommandComment();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};
