/*
 * Maps class names to runtime classes; the CRuntimeClass constructor fills the map. Creation by
 * name goes through FromName to the class's factory, and type tests climb the base-class pointers.
 */
#include "platform/runtime_class.h"

#include <map>
#include <string>

namespace {

// Function-local so that classes registered during static initialisation of any unit find it.
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry() {
  static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
  return registry;
}

}  // namespace

CRuntimeClass::CRuntimeClass(const char* className, unsigned schema, Factory factory,
                             const CRuntimeClass* baseClass)
    : m_lpszClassName(className), m_wSchema(schema), m_pfnCreateObject(factory), m_pBaseClass(baseClass) {
  // emplace leaves an existing entry alone. The map stores the address, so a runtime class must
  // live as long as lookups are made.
  Registry().emplace(className, this);
}

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const {
  // The climb starts at the class itself, so a class counts as derived from itself; a null
  // argument gives false.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == baseClass) return true;
  }
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view className) {
  const auto& registry = Registry();
  // The transparent std::less<> lets a string_view be looked up without building a string.
  auto it = registry.find(className);
  return it == registry.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(std::string_view className) {
  const CRuntimeClass* runtimeClass = FromName(className);
  return runtimeClass ? runtimeClass->CreateObject() : nullptr;
}

const CRuntimeClass CObject::classCObject("CObject", 0xFFFF, nullptr, nullptr);

const CRuntimeClass* CObject::GetRuntimeClass() const {
  return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
