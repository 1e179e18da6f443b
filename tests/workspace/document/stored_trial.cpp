/*
 * Supplies the out-of-class part of the dynamic creation support that StoredTrial declares.
 */
#include "stored_trial.h"

KW_IMPLEMENT_DYNCREATE(StoredTrial, ZIdCapDataFile)
