// The built-in functions of the filter language. An argument of another kind than a function
// takes makes its result invalid.
#pragma once

class TDsDbParser;

// Fills the parser's function table with the fifteen functions, in their fixed order.
void RegisterBuiltinFunctions(TDsDbParser& parser);
