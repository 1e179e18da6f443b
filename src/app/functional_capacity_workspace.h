// The functional-capacity page's view of the open workspace (its link models, the motion files
// with their tags, events and targets, the mode and selection, scripts run on their own), and the
// sheet the View menu shows it in.
#pragma once

#include "app/functional_capacity_page.h"

class CMainFrame;
class CResizablePropertySheet;

namespace kw::app {

class FrameFunctionalCapacityWorkspace : public IFunctionalCapacityWorkspace {
 public:
  explicit FrameFunctionalCapacityWorkspace(CMainFrame& frame) : frame_(frame) {}
  std::vector<CapacityModel> Models() override;
  void SetActiveModel(const std::string& model) override;
  std::vector<CapacityFile> Files() override;
  void AddTag(const std::string& file, const std::string& tag) override;
  void RemoveTag(const std::string& file, const std::string& tag) override;
  void RefreshModelessWindows() override;
  void SwitchToMode(int mode) override;
  void SelectFile(const std::string& file) override;
  void RunScript(const std::string& path) override;
  std::vector<std::string> ReadScriptCommands(const std::string& path) override;
  void ShowText(const std::string& caption, const std::string& text) override;

 private:
  CMainFrame& frame_;
};

// The "Functional Capacity Test" sheet holding the page over the workspace (the sheet owns both).
struct FunctionalCapacitySheet {
  CResizablePropertySheet* sheet = nullptr;
  CFunctionalCapacityPP* page = nullptr;
};
FunctionalCapacitySheet CreateFunctionalCapacitySheet(CMainFrame& frame);

}  // namespace kw::app
