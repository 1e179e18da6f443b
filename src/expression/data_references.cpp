/*
 * Routes the data references of expressions to one process-wide resolver. The free functions
 * forward to whatever g_resolver points at, which is the workspace resolver until
 * SetDataReferenceResolver installs another.
 */
#include "expression/data_references.h"

#include "expression/workspace_references.h"

namespace {
CWorkspaceReferenceResolver g_workspaceResolver;
IDataReferenceResolver* g_resolver = &g_workspaceResolver;
}  // namespace

IDataReferenceResolver* SetDataReferenceResolver(IDataReferenceResolver* resolver) {
  IDataReferenceResolver* previous = g_resolver;
  // A null argument selects the workspace resolver, so g_resolver never becomes null; the returned
  // previous pointer can be passed back later to undo the installation.
  g_resolver = resolver ? resolver : &g_workspaceResolver;
  return previous;
}

bool ResolveDataReference(CValueData& result, const std::string& modelName, const std::string& fileName,
                          const std::string& text, int mode) {
  return g_resolver && g_resolver->ResolveDataReference(result, modelName, fileName, text, mode);
}

CValueData ValueSegmentForce(const CValueData& argument, const std::string& fileName) {
  return g_resolver ? g_resolver->SegmentForce(argument, fileName) : CValueData();
}

CValueData ValueSegmentCop(const CValueData& argument, const std::string& fileName) {
  return g_resolver ? g_resolver->SegmentCop(argument, fileName) : CValueData();
}

CValueData ValueSegmentFreeMoment(const CValueData& argument, const std::string& fileName) {
  return g_resolver ? g_resolver->SegmentFreeMoment(argument, fileName) : CValueData();
}
