/*
 * Lets a command of user origin proceed at once and leaves the decision for other origins to the
 * interaction's confirmation.
 */
#include "pipeline/origin_confirmation.h"

#include "pipeline/command_base.h"
#include "pipeline/interaction.h"

namespace kw::pipeline {

bool ConfirmedForOrigin(const CCommandBase& command, const std::string& what) {
  const PipelineOrigin origin = command.EffectiveOrigin();
  if (origin == PipelineOrigin::User) return true;
  return PipelineInteraction().ConfirmExternalProgram(what, origin);
}

}  // namespace kw::pipeline
