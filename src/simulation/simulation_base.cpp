/*
 * Supplies the defaults for simulations without controls or an analysis of their own, and the
 * typed lookup of the active one.
 */
#include "simulation/simulation_base.h"

#include <utility>

#include "core/processing_log.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

KW_IMPLEMENT_DYNAMIC(CSimulationBase, KWObject)

CSimulationBase::CSimulationBase(std::string name) : m_Name(std::move(name)) {}

CSimulationBase::~CSimulationBase() = default;

void CSimulationBase::ShowControls(int32_t /*showCommand*/) {}

void CSimulationBase::RunPerturbed(CProcessingLog& log) {
  log.AddEntry("Error! No analysis is available for this simulation.", LOG_ERROR);
}

CSimulationBase* ActiveSimulation() {
  // Only the document pointer needs a test: dynamic_cast turns a null simulation into null by
  // itself.
  return g_pDocument != nullptr ? dynamic_cast<CSimulationBase*>(g_pDocument->m_pActiveSimulation) : nullptr;
}
