// The muscle databases: kinds of muscle that know where their muscles come from. A Delp muscle is
// read by name from the process's Delp database (an INI file of muscles with the segments and
// offsets of their path landmarks, groups with their members, and segment lengths); building one
// adds its path landmarks to the model and, for a group, the member muscles. The Qelvo database
// is a built-in list of two names. Both are offered through the virtual operations of CMuscle.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "models/core/muscle.h"

class CIniFile;
class CProcessingLog;
class LinkModelBase;

namespace kw::models {

// Where the Delp database is read from: "config/Delp_Muscles.ini" of the shared application data,
// or, when there is none there, the one in the "config" folder beside the program (the example the
// program comes with). ChooseDelpDatabasePath makes that choice between two paths.
std::string DelpDatabasePath();
std::string ChooseDelpDatabasePath(const std::string& shared, const std::string& beside);
// The polynomial coefficients: the shared application data's "config" folder.
std::string MenegaldoPolynomialDataPath();

// The process's Delp database, read from DelpDatabasePath() at its first use and kept (empty when
// the file cannot be read).
const CIniFile& DelpDatabase();
// Replaces the process's database by the parsed text (a test's or a fuzz run's fixture).
void UseDelpDatabaseText(const std::string& text);
// Forgets the database: the next use reads the file again.
void ResetDelpDatabase();
// Whether the Delp database has a muscle or group of that name (a section holding a key).
bool DelpDatabaseHolds(const std::string& name);

// Registers the "Delp" muscle kind, by which stored models create their Delp muscles (once; every
// hybrid model's constructor calls it).
void RegisterMuscleDatabases();

// The most landmarks or members one database entry may list.
inline constexpr int kMaxDelpEntryItems = 256;

}  // namespace kw::models

class CHybridMuscleDelpDB : public CMuscle {
 public:
  KW_DECLARE_DYNCREATE(CHybridMuscleDelpDB);

  CHybridMuscleDelpDB() = default;
  CHybridMuscleDelpDB(const std::string& name, int32_t type) : CMuscle(name, type) {}

  // The muscle of that name built from the database into the model: a group gets its members
  // (each the model lacks built the same way and appended to the model), a muscle its path
  // landmarks (added to the model unless it has them). Null, with an "Error!" line, for a name
  // a muscle statement cannot hold. A member that names a muscle still being built (a cycle), an
  // entry listing more items than it holds and a name the database gives that a statement cannot
  // hold are refused with a line; a segment without a LENGTH is warned about.
  static std::unique_ptr<CHybridMuscleDelpDB> Build(const CIniFile& database, const std::string& name, int32_t type,
                                                    LinkModelBase* model, CProcessingLog* log);

  std::unique_ptr<CMuscle> Create(const std::string& name, int32_t type, LinkModelBase* model) const override;
  void ListDatabaseEntries(std::vector<std::string>& muscles, std::vector<std::string>& groups) const override;
  bool HasDatabaseEntry(const std::string& name) const override;
  std::string GetKindName() const override { return "Delp"; }
  std::string MuscleText() const override;

 private:
  static std::unique_ptr<CHybridMuscleDelpDB> BuildEntry(const CIniFile& database, const std::string& name, int32_t type,
                                                         LinkModelBase* model, CProcessingLog* log,
                                                         std::set<std::string>& building);
};

class CHybridMuscleQelvoDB : public CMuscle {
 public:
  KW_DECLARE_DYNCREATE(CHybridMuscleQelvoDB);

  CHybridMuscleQelvoDB() = default;
  CHybridMuscleQelvoDB(const std::string& name, int32_t type) : CMuscle(name, type) {}

  std::unique_ptr<CMuscle> Create(const std::string& name, int32_t type, LinkModelBase* model) const override;
  void ListDatabaseEntries(std::vector<std::string>& muscles, std::vector<std::string>& groups) const override;
  bool HasDatabaseEntry(const std::string& name) const override;
  std::string GetKindName() const override { return "Qelvo DB"; }
};
