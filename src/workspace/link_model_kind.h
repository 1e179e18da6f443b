// The kinds of link model the workspace tells apart: the model menus choose file filters,
// enable commands and create models by kind.
#pragma once

enum class LinkModelKind {
  Other,         // a kind the workspace does not tell apart
  Hybrid,        // LinkModel_Hybrid
  HybridKinarm,  // LinkModel_HybridKinarm, a hybrid model
  KSX,           // LinkModel_KSX, the six-degree-of-freedom model
  K2D,           // LinkModel_K2D
  VCM,           // LinkModel_VCM, the conventional gait model
  KinArm,        // LinkModel_KinArm
  Jump,          // LinkModel_Jump
  Balance,       // LinkModel_2dBalance
  Arm,           // LinkModel_Arm
};

// True for the hybrid model and the models derived from it.
inline bool IsHybridKind(LinkModelKind kind) {
  return kind == LinkModelKind::Hybrid || kind == LinkModelKind::HybridKinarm;
}
