// Resolution of names that are no named value: references to signals, parameters, models and
// segment forces of the workspace. The workspace resolver answers unless another is installed.
#pragma once

#include <string>

#include "expression/value_data.h"

class IDataReferenceResolver {
 public:
  virtual ~IDataReferenceResolver() = default;
  // Fills result from the reference text; mode 1 for a name, 0 for a text result's second chance.
  virtual bool ResolveDataReference(CValueData& result, const std::string& modelName,
                                    const std::string& fileName, const std::string& text, int mode) = 0;
  // FORCE, COFP and FREEMOMENT of a segment in the given file.
  virtual CValueData SegmentForce(const CValueData& argument, const std::string& fileName) = 0;
  virtual CValueData SegmentCop(const CValueData& argument, const std::string& fileName) = 0;
  virtual CValueData SegmentFreeMoment(const CValueData& argument, const std::string& fileName) = 0;
};

// Installs the process-wide resolver (not owned) and returns the previous one; nullptr restores
// the workspace resolver.
IDataReferenceResolver* SetDataReferenceResolver(IDataReferenceResolver* resolver);

bool ResolveDataReference(CValueData& result, const std::string& modelName, const std::string& fileName,
                          const std::string& text, int mode);
CValueData ValueSegmentForce(const CValueData& argument, const std::string& fileName);
CValueData ValueSegmentCop(const CValueData& argument, const std::string& fileName);
CValueData ValueSegmentFreeMoment(const CValueData& argument, const std::string& fileName);
