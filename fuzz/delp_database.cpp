// A Delp muscle database from arbitrary text: every section is built by name into a fresh hybrid
// model (groups recurse into their members, muscles add their path landmarks), then listed, and
// each muscle made writes its statement. Counts, cycles and names the text gives must be bounded.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "models/core/muscle.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/muscle_databases.h"

namespace {
struct Setup {
  Setup() { CreateTextCatalogue(); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const std::string text(reinterpret_cast<const char*>(data), size);
  kw::models::UseDelpDatabaseText(text);
  const CIniFile& database = kw::models::DelpDatabase();
  CDataTable table;
  LinkModel_Hybrid model(&table);
  CProcessingLog log;
  for (int s = 0; s < database.GetSectionCount() && s < 64; ++s) {
    const std::string name = database.GetSectionName(s);
    if (model.FindMuscle(name) != nullptr) continue;
    if (auto muscle = CHybridMuscleDelpDB::Build(database, name, 1, &model, &log)) model.muscles.push_back(std::move(muscle));
  }
  std::vector<std::string> muscles, groups;
  CHybridMuscleDelpDB().ListDatabaseEntries(muscles, groups);
  for (const auto& muscle : model.muscles) (void)muscle->MuscleText();
  return 0;
}
