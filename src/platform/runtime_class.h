// Runtime classes: the class name, schema and factory of every object that a workspace creates by
// class name while it is read, and the root object class that carries them.
#pragma once

#include <string_view>

class CArchive;
class CObject;

struct CRuntimeClass {
  using Factory = CObject* (*)();

  // Registers the class under its name; names are unique (a second registration of a name is
  // ignored by the lookup, which keeps the first).
  CRuntimeClass(const char* className, unsigned schema, Factory factory, const CRuntimeClass* baseClass);
  CRuntimeClass(const CRuntimeClass&) = delete;
  CRuntimeClass& operator=(const CRuntimeClass&) = delete;

  const char* m_lpszClassName;
  unsigned m_wSchema;         // 0xFFFF when the class keeps no schema of its own
  Factory m_pfnCreateObject;  // null for classes that cannot be created by name
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class (owned by the caller), or null when it cannot be created by name.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* baseClass) const;

  // The registered class of that name (exact, case-sensitive), or null.
  static const CRuntimeClass* FromName(std::string_view className);
  // Creates an object of the named class; null when the name is unknown or not creatable.
  static CObject* CreateObject(std::string_view className);
};

// The root of every persistent or runtime-typed object.
class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  // The archive flavour of persistence; the root stores nothing.
  virtual void Serialize(CArchive& ar);

  bool IsKindOf(const CRuntimeClass* runtimeClass) const;

  static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// In a class body: the runtime class of a class that cannot be created by name.
#define KW_DECLARE_DYNAMIC(class_name)          \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  const CRuntimeClass* GetRuntimeClass() const override

// In a class body: the runtime class of a class created by name (it needs a default constructor).
#define KW_DECLARE_DYNCREATE(class_name) \
  KW_DECLARE_DYNAMIC(class_name);        \
  static CObject* CreateObject()

// In one source file, at global scope or in the class's namespace.
#define KW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, factory)      \
  const CRuntimeClass class_name::class##class_name(#class_name, schema, factory,    \
                                                    RUNTIME_CLASS(base_class_name)); \
  const CRuntimeClass* class_name::GetRuntimeClass() const {                         \
    return RUNTIME_CLASS(class_name);                                                \
  }

#define KW_IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  KW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define KW_IMPLEMENT_SERIAL(class_name, base_class_name, schema) \
  CObject* class_name::CreateObject() {                          \
    return new class_name;                                       \
  }                                                              \
  KW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, &class_name::CreateObject)

#define KW_IMPLEMENT_DYNCREATE(class_name, base_class_name) \
  KW_IMPLEMENT_SERIAL(class_name, base_class_name, 0xFFFF)
