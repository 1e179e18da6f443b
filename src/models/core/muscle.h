// CMuscle: one muscle (or muscle group) of a link model: a path of landmark or target names from
// origin through tethers to insertion, an optional colour map by a signal, a muscle-model
// parameter set whose defaults depend on the fibre type, and the residual, Jacobian and leading
// matrix of its activation and contraction dynamics for the implicit solver. The model owns its
// muscles (LinkModelBase::muscles); they are stored in both workspace flavours and written into
// model templates as Muscle_KSX statements.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "core/processing_log.h"
#include "numerics/ode_integrator.h"
#include "workspace/model_drawing.h"

class LinkModelBase;
class ModelTextStream;
class RecordIo;
class ZIdCapDataFile;

// The muscle-model parameters, in storage order.
struct MuscleParameters {
  std::array<double, 4> tendonElasticity{};
  std::array<double, 7> parallelElasticity{};
  std::array<double, 4> thickFilamentCompression{};
  std::array<double, 4> forceLength{};
  std::array<double, 11> forceVelocity{};
  int32_t modelOption = 0;
  std::array<double, 7> effectiveActivation{};
  std::array<double, 3> sag{};
  std::array<double, 3> activationDelay{};
  std::array<double, 4> yield{};
  std::array<double, 7> riseAndFall{};

  // The defaults of fibre type 1 or 2; all zero for any other type.
  static MuscleParameters ForType(int32_t type);
  bool operator==(const MuscleParameters&) const = default;
};

// The dynamics constants the solver hooks of every muscle read (one record for the process; all
// zero until a caller fills it). variant selects the equations (0 to 4).
struct MuscleDynamicsBlock {
  int32_t variant = 0;
  double u0 = 0, tau0 = 0;                                   // 0: first-order activation
  double X = 0, a = 0, k = 0;                                // 1
  double q = 0, tau1 = 0, tau2 = 0, c2 = 0;                  // 2
  double u = 0, Af = 0, Tf1 = 0, Tf2 = 0, Tf3 = 0, Tf4 = 0;  // 3: two-state activation
  double Fscale = 0, Lmax = 0, halfLmax = 0;                 // 4: fibre length and velocity
  double cT = 0, kT = 0, LrT = 0;                            // tendon elasticity
  double c1 = 0, k1 = 0, Lr1 = 0, eta = 0;                   // parallel elasticity
  double omega = 0, beta = 0, rho = 0;                       // force-length
  double Vmax = 0, cv0 = 0, cv1 = 0, bv = 0, av0 = 0, av1 = 0, av2 = 0;  // force-velocity
};
MuscleDynamicsBlock& MuscleDynamics();

class CMuscle : public CObject, public KWSerializeObject, public Lsodi {
 public:
  KW_DECLARE_DYNCREATE(CMuscle);

  CMuscle() = default;
  CMuscle(const std::string& name, int32_t type);
  ~CMuscle() override = default;
  CMuscle(const CMuscle&) = delete;
  CMuscle& operator=(const CMuscle&) = delete;

  // --- Virtual operations ---
  // Takes the source's path, colour map, name, type and group; the parameter set stays.
  virtual void Assign(const CMuscle& source);
  // The muscle's records in either workspace flavour (after its version header).
  virtual void SerializeRecords(RecordIo& io);
  // A new muscle of this kind.
  virtual std::unique_ptr<CMuscle> Create(const std::string& name, int32_t type, LinkModelBase* model) const;
  virtual void ListDatabaseEntries(std::vector<std::string>& /*muscles*/, std::vector<std::string>& /*groups*/) const {}
  virtual bool HasDatabaseEntry(const std::string& /*name*/) const { return false; }
  virtual std::string GetKindName() const { return "Kestrova"; }
  // The Muscle_KSX statement. False, writing nothing, when the statement cannot be read back (a
  // name a statement cannot hold, or longer than a statement).
  virtual bool WriteMuscleText(ModelTextStream& stream) const;

  // --- Solver hooks over MuscleDynamics() ---
  int Residual(int* neq, double* t, double* y, double* s, double* r, int* ires) override;
  int Jacobian(int* neq, double* t, double* y, double* s, int* ml, int* mu, double* p, int* nrowp) override;
  int AddMatrixA(int* neq, double* t, double* y, int* ml, int* mu, double* p, int* nrowp) override;

  void AddPathLandmark(const std::string& landmark) { path.push_back(landmark); }
  std::string GetName() const { return name; }
  // The statement text WriteMuscleText writes.
  virtual std::string MuscleText() const;

  // --- Fields ---
  std::vector<std::string> path;  // origin, tethers, insertion
  bool colourMapped = false;
  std::vector<uint32_t> colourTable;  // 0x00BBGGRR
  std::string mapSignalName;
  int32_t mapSignalType = 0;
  int32_t mapProcessed = 0;
  int32_t mapComponent = 0;
  std::string mapSignalFolder;
  std::string name;
  int32_t muscleType = 0;
  bool isGroup = false;
  std::vector<std::string> groupMembers;
  MuscleParameters parameters;

  // The colour map as the 3D view's colour-map record, and back.
  ColourMappingRecord ColourMapping() const;
  void SetColourMapping(const ColourMappingRecord& record);
};

namespace kw::models {

// True when a name can stand in a muscle statement item or '+' list: none of ';', '!', '/', '+',
// a double quote, a line end or NUL.
bool IsMuscleItemName(const std::string& name);

// A new muscle of the stored kind name: the kind registered under that name (letter case kept),
// and a plain muscle for "Kestrova" and every other name.
std::unique_ptr<CMuscle> CreateMuscleOfKind(const std::string& kind);
// Registers the muscle kind the model layers above offer (null removes it).
using MuscleKindCreator = std::unique_ptr<CMuscle> (*)();
void RegisterMuscleKind(const std::string& kind, MuscleKindCreator create);

// Creates the muscle of that name (case ignored; a new one of fibre type 1 at the end of the list)
// or rewrites its path (origin, tethers, insertion; empty ends kept as empty names) and its group
// members. A name a statement cannot hold refuses the definition with an "Error!" line.
// A new muscle is made by create when given (null from it refuses the definition).
CMuscle* DefineMuscle(LinkModelBase& model, const std::string& muscleName, const std::string& origin,
                      const std::vector<std::string>& tethers, const std::string& insertion,
                      const std::vector<std::string>& groupMembers, CProcessingLog& log,
                      const std::function<std::unique_ptr<CMuscle>(const std::string&)>& create = {});

// The length of the muscle's path at a frame of a file: the sum of the distances between
// consecutive path points, each an original LANDMARK signal of the file; missing (-999999) when a
// point's signal or its sample at the frame is missing, or the path has fewer than two points.
float MusclePathLength(const CMuscle& muscle, ZIdCapDataFile& file, int32_t frame);

}  // namespace kw::models
