/*
 * Builds a small hierarchy with the runtime-class macros and checks that classes can be found by
 * name, created and tested for kinship through their CRuntimeClass records.
 */
#include "platform/runtime_class.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Has a class record for IsKindOf, but CreateObject returns null for its name.
class TestShape : public CObject {
  KW_DECLARE_DYNAMIC(TestShape);
};

// Can be created by name; the 3 given to its implementing macro becomes m_wSchema.
class TestCircle : public TestShape {
  KW_DECLARE_DYNCREATE(TestCircle);
};

KW_IMPLEMENT_DYNAMIC(TestShape, CObject)
KW_IMPLEMENT_SERIAL(TestCircle, TestShape, 3)

TEST(CRuntimeClass, CreatesRegisteredClassesByName) {
  const CRuntimeClass* circle = CRuntimeClass::FromName("TestCircle");
  ASSERT_EQ(circle, RUNTIME_CLASS(TestCircle));
  EXPECT_EQ(circle->m_wSchema, 3u);
  EXPECT_EQ(circle->m_pBaseClass, RUNTIME_CLASS(TestShape));

  // The caller owns the created object, hence the unique_ptr.
  std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("TestCircle"));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetRuntimeClass(), RUNTIME_CLASS(TestCircle));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(TestShape)));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_NE(dynamic_cast<TestCircle*>(object.get()), nullptr);
}

TEST(CRuntimeClass, UnknownOrAbstractNamesCreateNothing) {
  EXPECT_EQ(CRuntimeClass::FromName("testcircle"), nullptr);  // names are exact
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("TestShape"), nullptr);
  // A class implemented without a schema number carries 0xFFFF.
  EXPECT_EQ(RUNTIME_CLASS(TestShape)->m_wSchema, 0xFFFFu);
  TestShape shape;
  EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(TestCircle)));
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
}

}  // namespace
