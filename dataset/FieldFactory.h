// Makes the default field object of a data type.
#pragma once

#include <memory>

#include "engine/DsTypes.h"

class TField;

// Null for a type that has no field object (ftUnknown and the types the engine never gives).
std::unique_ptr<TField> NewFieldOfType(TFieldType type);

// The type's name as error messages give it ("Integer", "AutoInc").
const char* FieldTypeName(TFieldType type);
